// The workbook's deflate encoder and its CRC, read back by zlib: every text comes back byte for
// byte, whether it repeats itself, runs of one byte past the longest match and past the window,
// does not repeat at all, or ends next to where a block or a segment does.
#include "tools/collect/sheet/crc.h"
#include "tools/collect/sheet/deflate.h"
#include "tools/collect/sheet/encoder.h"
#include "tools/collect/sheet/xlsx.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace sheet {
namespace {

// A raw deflate stream inflated by zlib, which must end exactly where the stream does; "not
// read: ..." where zlib refuses it. The text comes out `step` bytes at a time: one at a time,
// every match is copied from zlib's window of 32 KB, where zlib checks that none reaches
// further back.
std::string Inflate(std::string_view deflated, std::size_t size, std::size_t step = 4096)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return "not read: no inflater";
    std::string out(size + 1, '\0'); // one more, so that a stream that says too much shows
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t room = out.size() - z.total_out;
        z.avail_out = static_cast<uInt>(std::min(room, step));
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && z.avail_out != 0)
            break; // the stream ended before its final block
    }
    const std::string message = z.msg != nullptr ? z.msg : "";
    const std::size_t left = z.avail_in;
    out.resize(z.total_out);
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return "not read: " + std::to_string(result) + " " + message;
    if (left != 0)
        return "not read: " + std::to_string(left) + " bytes after the stream's end";
    return out;
}

std::string Random(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(random());
    return text;
}

// Random bytes with a short tag after every 11 of them, which matches the one before it: the
// encoder looks for matches at every byte of such a text, none of which it skips.
std::string Tagged(std::size_t size, std::uint32_t seed)
{
    std::string text;
    for (std::uint32_t k = 0; text.size() < size; ++k)
        text += Random(11, seed + k) + "<row>";
    text.resize(size);
    return text;
}

// Rows of a sheet as the workbook has them: 55 columns, text that changes from row to row.
std::string SheetRows(std::size_t rows)
{
    std::vector<Column> columns;
    for (int k = 0; k < 55; ++k)
        columns.push_back({"Column " + std::to_string(k), k % 7 == 0});
    std::string xml;
    for (std::size_t row = 1; row <= rows; ++row) {
        std::vector<std::string> cells;
        for (int k = 0; k < 55; ++k)
            cells.push_back(k % 5 == 0
                                ? std::to_string(550000 + row * 7 + static_cast<std::size_t>(k))
                                : "Поле " + std::to_string(k) + " <&> строки " +
                                      std::to_string(row % 13) + (k % 7 == 0 ? "\n" : ""));
        AppendXlsxRow(xml, row, cells, columns, 0);
    }
    return xml;
}

// The text deflated whole, and in segments on threads with the final block after them.
std::string InSegments(std::string_view text, std::size_t segment, unsigned threads,
                       std::uint32_t* crc = nullptr)
{
    std::string deflated;
    const ByteSink sink = [&](std::string_view bytes) { deflated.append(bytes); };
    ParallelDeflate stream(sink, threads, segment);
    // In uneven pieces, so that the segments are cut from what was written in parts.
    for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 3 + 1)
        stream.write(text.substr(at, piece));
    stream.finish();
    EXPECT_EQ(stream.size(), text.size());
    if (crc != nullptr)
        *crc = stream.crc();
    return deflated;
}

struct Text {
    const char* name;
    std::string bytes;
};

std::vector<Text> Texts()
{
    // A match of the text's start just as far back as the window reaches, and one byte further.
    const std::string start = Tagged(32768 - 300, 7);
    const std::string run(300, 'z');
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"seven bytes", "<row r="},
        {"a run of 259", std::string(259, 'a')},
        {"a run past the window", std::string(100000, '\0')},
        {"a run of two bytes",
         [] {
             std::string s;
             for (int k = 0; k < 50000; ++k)
                 s += "ab";
             return s;
         }()},
        {"random, 1 KB", Random(1000, 1)},
        {"random, 300 KB (stored in pieces)", Random(300000, 2)},
        {"random, just under a block", Random(65504, 3)},
        {"random, a block's symbols", Random(65505, 4)},
        {"random, just past a block", Random(65506, 5)},
        {"random, two blocks", Random(2 * 65504 + 1, 6)},
        {"repeated at the window's distance", start + run + start},
        {"repeated just past the window", start + "!" + run + start},
        {"sheet rows, 3", SheetRows(3)},
        {"sheet rows, 400", SheetRows(400)},
    };
}

TEST(Deflate, TextsComeBackFromZlib)
{
    for (const Text& text : Texts()) {
        const std::string deflated = Deflate(text.bytes);
        EXPECT_EQ(Inflate(deflated, text.bytes.size(), 1), text.bytes) << text.name;
        // Where the text does not repeat itself, it is stored, with little more.
        EXPECT_LE(deflated.size(), text.bytes.size() + text.bytes.size() / 10000 * 5 + 16)
            << text.name;
    }
}

TEST(Deflate, RepeatsAreFoundAsFarAsTheWindowReaches)
{
    // Random bytes, then a run that ends where they repeat from the window's distance.
    const std::string start = Tagged(32768 - 300, 7);
    EXPECT_LT(Deflate(start + std::string(300, 'z') + start).size(), start.size() * 5 / 4);
    const std::string rows = SheetRows(400);
    EXPECT_LT(Deflate(rows).size(), rows.size() / 10);
}

// A match ends on the first byte that differs, wherever it stands among the bytes that the
// encoder tells at once, or where the text ends: random bytes, then the same bytes again up to
// one that differs, for every length that a match may have and a little more, from near and from
// as far as the window reaches.
TEST(Deflate, MatchesEndWhereTheTextDiffersOrEnds)
{
    for (const std::size_t distance : {std::size_t{300}, std::size_t{32768}}) {
        const std::string start = Random(distance, 11);
        for (std::size_t length = 4; length <= 270; ++length) {
            std::string text = start + start.substr(0, length);
            const std::string ended = text;
            text += static_cast<char>(~start[length % distance]);
            text += Random(40, static_cast<std::uint32_t>(length));
            for (const std::string& t : {text, ended}) {
                const std::string deflated = Deflate(t);
                ASSERT_EQ(Inflate(deflated, t.size(), 1), t) << length << " at " << distance;
                // The repeat costs a few bytes, not its own, where the random bytes before it
                // are coded too rather than stored.
                if (distance == 300) {
                    EXPECT_LT(deflated.size(), t.size() - length + 40) << length;
                }
            }
        }
    }
}

TEST(Deflate, SegmentsJoinIntoOneStreamWithTheirCrc)
{
    struct Case {
        std::size_t size;
        std::size_t segment;
        unsigned threads;
    };
    const std::string rows = SheetRows(600);
    for (const Case& c :
         {Case{0, 1000, 0}, Case{1, 1000, 2}, Case{999, 1000, 0}, Case{1000, 1000, 2},
          Case{1001, 1000, 3}, Case{2000, 1000, 1}, Case{2001, 1000, 4},
          Case{rows.size(), 1 << 16, 3}, Case{rows.size(), 1 << 20, 0}}) {
        const std::string text = c.size <= rows.size() ? rows.substr(0, c.size) : "";
        std::uint32_t crc = 0;
        const std::string deflated = InSegments(text, c.segment, c.threads, &crc);
        EXPECT_EQ(Inflate(deflated, text.size()), text)
            << c.size << " bytes in segments of " << c.segment;
        EXPECT_EQ(crc, Crc(text)) << c.size << " bytes in segments of " << c.segment;
    }
}

// Text given in pieces, some of them given up, which are deflated where they stand when they
// hold half a segment or more and gathered with the others when less: the stream is the text,
// with its CRC, and the same on any number of threads.
TEST(Deflate, PiecesGivenUpJoinTheStream)
{
    constexpr std::size_t kSegment = 1000;
    struct Piece {
        std::size_t size;
        bool givenUp;
    };
    const std::vector<std::vector<Piece>> cases = {
        {{499, true}, {500, true}, {1, true}},
        {{300, false}, {500, true}, {300, false}, {999, true}},
        {{1000, true}, {1001, true}, {2500, true}, {3000, true}},
        {{999, false}, {2, false}, {700, true}, {1999, false}, {0, true}, {600, true}},
        {{10, true}, {2500, false}, {20, true}, {30, false}, {5000, true}, {1, false}},
    };
    const std::string rows = SheetRows(600);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        std::string deflatedAlone;
        for (const unsigned threads : {0u, 1u, 3u}) {
            std::string text;
            std::string deflated;
            const ByteSink sink = [&](std::string_view bytes) { deflated.append(bytes); };
            ParallelDeflate stream(sink, threads, kSegment);
            for (const Piece& piece : cases[k]) {
                std::string bytes = rows.substr(text.size() % 5000, piece.size);
                text += bytes;
                if (piece.givenUp)
                    stream.write(std::move(bytes));
                else
                    stream.write(std::string_view(bytes));
            }
            stream.finish();
            EXPECT_EQ(Inflate(deflated, text.size()), text) << "case " << k;
            EXPECT_EQ(stream.crc(), Crc(text)) << "case " << k;
            EXPECT_EQ(stream.size(), text.size()) << "case " << k;
            if (threads == 0)
                deflatedAlone = deflated;
            EXPECT_TRUE(deflated == deflatedAlone) << "case " << k << ", " << threads << " threads";
        }
    }
}

// Many texts, of many sizes, made of pieces of earlier text at any distance and of new bytes
// from alphabets of any size; the seed is fixed, so the texts are the same on every run.
TEST(Deflate, RandomTextsComeBack)
{
    std::mt19937 random(20251226);
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = random() % (std::size_t{1} << (random() % 18));
        const unsigned alphabet = 1 + random() % 256;
        std::string text;
        while (text.size() < size) {
            if (!text.empty() && random() % 3 != 0) {
                const std::size_t distance =
                    1 + random() % std::min<std::size_t>(text.size(), 40000);
                const std::size_t length = 1 + random() % 300;
                for (std::size_t k = 0; k < length && text.size() < size; ++k)
                    text += text[text.size() - distance];
            } else {
                for (std::size_t k = random() % 64; k > 0 && text.size() < size; --k)
                    text += static_cast<char>(random() % alphabet);
            }
        }
        EXPECT_EQ(Inflate(Deflate(text), text.size()), text) << "round " << round;
        if (round % 10 == 0) {
            const unsigned threads = static_cast<unsigned>(round / 10 % 4);
            EXPECT_EQ(Inflate(InSegments(text, 1 + random() % 70000, threads), text.size()), text)
                << "round " << round;
        }
    }
}

TEST(Crc, KnownValues)
{
    struct Case {
        std::string_view bytes;
        std::uint32_t crc;
    };
    for (const Case& c : {Case{"", 0}, Case{"a", 0xE8B7BE43}, Case{"123456789", 0xCBF43926},
                          Case{"The quick brown fox jumps over the lazy dog", 0x414FA339}}) {
        EXPECT_EQ(Crc(c.bytes), c.crc) << c.bytes;
        EXPECT_EQ(CrcTable(0, c.bytes), c.crc) << c.bytes;
    }
}

// Of every size around the widths that the fast path takes at once, and past them.
TEST(Crc, AgreesWithZlibAtEverySize)
{
    const std::string bytes = Random(70000, 11);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 300; ++size)
        sizes.push_back(size);
    for (const std::size_t size : {std::size_t{1023}, std::size_t{1024}, std::size_t{1025},
                                   std::size_t{65536}, std::size_t{65537}, std::size_t{70000}})
        sizes.push_back(size);
    for (const std::size_t size : sizes)
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            const std::string_view piece = std::string_view(bytes).substr(from, size);
            const auto expected = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
            EXPECT_EQ(Crc(piece), expected) << size << " from " << from;
            EXPECT_EQ(CrcTable(0, piece), expected) << size << " from " << from;
            EXPECT_EQ(CrcUpdate(Crc(bytes.substr(0, 5)), piece),
                      Crc(bytes.substr(0, 5) + std::string(piece)))
                << size << " from " << from;
        }
}

TEST(Crc, PiecesJoin)
{
    const std::string bytes = Random(200000, 12);
    for (const std::size_t cut :
         std::vector<std::size_t>{0, 1, 15, 16, 64, 1000, 65536, 199999, 200000}) {
        const std::string_view all(bytes);
        EXPECT_EQ(CrcJoin(Crc(all.substr(0, cut)), Crc(all.substr(cut)), bytes.size() - cut),
                  Crc(all))
            << cut;
    }
}

} // namespace
} // namespace sheet
