// The workbook that the tool writes, against the ones that libxlsxwriter 1.1.4 wrote of the same
// rows in its constant-memory mode (data/, see its README): every part the same, byte for byte,
// but for carriage returns and for what every reader infers, for rows that try the escaping,
// heights and widths, and for a sheet deflated in many segments on any number of threads.
// Archives are read back here with their CRCs and sizes checked.
#include "tools/collect/sheet/error.h"
#include "tools/collect/sheet/xlsx.h"
#include "tools/collect/sheet/zip.h"
#include "tools/collect/xlsx_table.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <zlib.h>

namespace passport::collect {
namespace {

using sheet::ByteSink;
using sheet::kZipLimit;
using sheet::ParallelDeflate;
using sheet::XlsxBook;
using sheet::ZipWriter;

constexpr std::time_t kCreated = 1766400000; // 2025-12-22

std::uint32_t Get(const std::string& bytes, std::size_t at, std::size_t size)
{
    if (at + size > bytes.size())
        throw std::runtime_error("archive cut short");
    std::uint32_t value = 0;
    for (std::size_t k = size; k-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

std::string Inflate(std::string_view deflated, std::size_t size)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    std::string out(size, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    EXPECT_EQ(z.total_out, size);
    inflateEnd(&z);
    return out;
}

// The parts of an archive by name, from its central directory, each checked against its local
// header and its CRC.
std::map<std::string, std::string> Unzip(const std::string& zip)
{
    std::map<std::string, std::string> parts;
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(Get(zip, end, 4), 0x06054b50u);
    const std::uint32_t count = Get(zip, end + 10, 2);
    std::size_t at = Get(zip, end + 16, 4);
    EXPECT_EQ(at + Get(zip, end + 12, 4), end);
    for (std::uint32_t k = 0; k < count; ++k) {
        EXPECT_EQ(Get(zip, at, 4), 0x02014b50u);
        const std::uint32_t flags = Get(zip, at + 8, 2);
        const std::uint32_t crc = Get(zip, at + 16, 4);
        const std::uint32_t deflated = Get(zip, at + 20, 4);
        const std::uint32_t size = Get(zip, at + 24, 4);
        const std::uint32_t nameLength = Get(zip, at + 28, 2);
        const std::uint32_t local = Get(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLength);
        at += 46 + nameLength + Get(zip, at + 30, 2) + Get(zip, at + 32, 2);

        EXPECT_EQ(Get(zip, local, 4), 0x04034b50u) << name;
        EXPECT_EQ(Get(zip, local + 6, 2), flags) << name;
        EXPECT_EQ(zip.substr(local + 30, Get(zip, local + 26, 2)), name);
        const std::size_t data = local + 30 + nameLength + Get(zip, local + 28, 2);
        if ((flags & 8) != 0) {
            const std::size_t descriptor = data + deflated;
            EXPECT_EQ(Get(zip, descriptor, 4), 0x08074b50u) << name;
            EXPECT_EQ(Get(zip, descriptor + 4, 4), crc) << name;
            EXPECT_EQ(Get(zip, descriptor + 8, 4), deflated) << name;
            EXPECT_EQ(Get(zip, descriptor + 12, 4), size) << name;
        } else {
            EXPECT_EQ(Get(zip, local + 14, 4), crc) << name;
            EXPECT_EQ(Get(zip, local + 18, 4), deflated) << name;
            EXPECT_EQ(Get(zip, local + 22, 4), size) << name;
        }
        std::string bytes = Inflate(std::string_view(zip).substr(data, deflated), size);
        EXPECT_EQ(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())),
            crc)
            << name;
        parts[name] = std::move(bytes);
    }
    return parts;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The book that libxlsxwriter wrote of TryingRows(rows), with the widths of Widths().
std::string Reference(std::size_t rows)
{
    return ReadAll(std::string(COLLECT_TEST_DATA) + "/libxlsxwriter-" + std::to_string(rows) +
                   "-rows.xlsx");
}

// The sheet of libxlsxwriter's book as this writer writes it on purpose otherwise: a carriage
// return as the reference &#13;, which every reader of XML decodes, where libxlsxwriter writes
// _x000D_, which readers other than spreadsheet programs show as it stands; and a cell that
// begins with one keeps it, as one that begins with a blank does.
std::string WithCarriageReturnsAsReferences(const std::string& sheet)
{
    constexpr std::string_view kEscape = "_x000D_";
    constexpr std::string_view kReference = "&#13;";
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t escape = sheet.find(kEscape, at);
        if (escape == std::string::npos) {
            out.append(sheet, at);
            return out;
        }
        out.append(sheet, at, escape - at);
        if (out.ends_with("<t>")) {
            out.resize(out.size() - 1);
            out += " xml:space=\"preserve\">";
        }
        out += kReference;
        at = escape + kEscape.size();
    }
}

// libxlsxwriter's sheet in the shorter form that this writer writes, which every reader reads the
// same: a cell that follows the one before it in its row says no place, which it takes from that
// one, and a cell in the plain style says none, as the book's first format, which a cell without
// one takes, is the plain style too (PlainByDefault).
std::string WithoutWhatReadersInfer(const std::string& sheet)
{
    constexpr std::string_view kPlace = "<c r=\"";
    constexpr std::string_view kPlainStyle = " s=\"2\"";
    std::string out;
    std::size_t next = 0; // the column of a cell that says no place
    for (std::size_t at = 0;;) {
        const std::size_t tag = sheet.find('<', at);
        out.append(sheet, at, tag - at);
        if (tag == std::string::npos)
            return out;
        at = tag;
        if (sheet.compare(at, 5, "<row ") == 0)
            next = 0;
        if (sheet.compare(at, kPlace.size(), kPlace) != 0) {
            out += sheet[at++];
            continue;
        }
        const std::size_t place = at + kPlace.size();
        const std::size_t end = sheet.find('"', place);
        std::size_t column = 0;
        for (std::size_t k = place; k < end && std::isupper(static_cast<unsigned char>(sheet[k]));
             ++k)
            column = column * 26 + static_cast<std::size_t>(sheet[k] - 'A' + 1);
        out += "<c";
        if (column - 1 != next)
            out.append(sheet, at + 2, end + 1 - at - 2);
        next = column;
        at = end + 1;
        if (sheet.compare(at, kPlainStyle.size(), kPlainStyle) == 0)
            at += kPlainStyle.size();
    }
}

// libxlsxwriter's styles with the plain style, top-aligned, as the first format.
std::string PlainByDefault(const std::string& styles)
{
    constexpr std::string_view kFormats = "<cellXfs count=\"4\">";
    constexpr std::string_view kDefault =
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    const std::size_t at = styles.find(kFormats) + kFormats.size();
    if (at < kFormats.size() || styles.compare(at, kDefault.size(), kDefault) != 0)
        return "not libxlsxwriter's styles: " + styles;
    return styles.substr(0, at) +
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyAlignment=\"1\"><alignment vertical=\"top\"/></xf>" +
           styles.substr(at + kDefault.size());
}

std::string Book(const std::vector<std::vector<std::string>>& rows,
                 const std::vector<double>& widths, unsigned threads, std::size_t segment,
                 std::uint64_t limit = kZipLimit)
{
    const std::vector<Column>& columns = TableColumns();
    std::string bytes;
    const ByteSink sink = [&](std::string_view part) { bytes += part; };
    XlsxBook book(sink, kSheetName, threads, kCreated, segment, limit);
    book.begin(columns, widths, rows.size());
    // In parts of a few rows, as the reading threads hand them over.
    std::string part;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet::AppendXlsxRow(part, r + 1, rows[r], columns,
                             sheet::RowHeight(rows[r], columns, widths));
        if (r % 3 == 2 || r + 1 == rows.size())
            book.add(std::exchange(part, std::string()));
    }
    book.finish();
    return bytes;
}

// Rows whose cells try what a sheet's XML must escape or keep, and rows of a few lines. Text that
// reads like a character escape (_x0041_) is left out: libxlsxwriter writes it as it stands,
// which spreadsheet programs show as the character, and this writer escapes it; the sheet's
// cell text test and the printed table's test show it as written.
std::vector<std::vector<std::string>> TryingRows(std::size_t count)
{
    const std::vector<std::string> texts = {"=1+1",      "a\rb",
                                            "\ttab",     "trailing ",
                                            " leading",  "line\n",
                                            "&<>\"'",    "\x01\x0b\x1f",
                                            "_x41_",     "x\x7f",
                                            "Ёлка №5",   "два\nряда\n",
                                            "\rcarried", "plain text here",
                                            "ok",        std::string(300, 'w') + " word"};
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<std::string> row(TableColumns().size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            if ((r + c) % 5 != 4) // some cells empty
                row[c] = texts[(r * 7 + c) % texts.size()] + std::to_string(r);
        }
        row[0] = "folder/" + std::to_string(550000 + r) + ".txt";
        rows.push_back(std::move(row));
    }
    if (count > 2)
        rows[2][1] = std::string(kXlsxCellLimit, 'z'); // the longest cell that a sheet takes
    if (count > 3)
        rows[3][1] = std::string(40, '\n'); // higher than a row may be
    return rows;
}

std::vector<double> Widths(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> longest(TableColumns().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            longest[c] = std::max(longest[c], std::min(LongestLine(row[c]), kMeasuredLength));
    }
    return ColumnWidths(TableColumns(), longest);
}

TEST(XlsxBook, EveryPartIsTheSameAsLibxlsxwriterWroteForTheSameRows)
{
    struct Case {
        std::size_t rows;
        unsigned threads;
        std::size_t segment;
    };
    for (const Case& c : {Case{0, 0, ParallelDeflate::kSegment}, Case{5, 0, 1 << 20},
                          Case{400, 3, 4096}, Case{400, 0, 777}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.threads) +
                     " threads, segments of " + std::to_string(c.segment));
        const auto rows = TryingRows(c.rows);
        const auto widths = Widths(rows);
        const std::string reference = Reference(c.rows);
        ASSERT_FALSE(reference.empty()) << "no book of libxlsxwriter's for " << c.rows << " rows";
        auto expected = Unzip(reference);
        std::string& sheet = expected["xl/worksheets/sheet1.xml"];
        sheet = WithoutWhatReadersInfer(WithCarriageReturnsAsReferences(sheet));
        expected["xl/styles.xml"] = PlainByDefault(expected["xl/styles.xml"]);
        const auto parts = Unzip(Book(rows, widths, c.threads, c.segment));
        ASSERT_EQ(parts.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            ASSERT_TRUE(parts.contains(name)) << name;
            EXPECT_TRUE(parts.at(name) == bytes) << name << " differs";
        }
    }
}

TEST(XlsxBook, TheArchiveIsTheSameOnAnyNumberOfThreads)
{
    const auto rows = TryingRows(300);
    const auto widths = Widths(rows);
    const std::string alone = Book(rows, widths, 0, 1000);
    for (unsigned threads : {1u, 4u, 12u})
        EXPECT_TRUE(Book(rows, widths, threads, 1000) == alone) << threads << " threads";
    EXPECT_GT(Unzip(alone).at("xl/worksheets/sheet1.xml").size(), 200 * 1000u);
}

void ExpectTooLarge(const std::function<void()>& write, const std::string& what)
{
    try {
        write();
        ADD_FAILURE() << what << ": not refused";
    } catch (const sheet::Error& error) {
        EXPECT_EQ(error.kind(), sheet::Error::Kind::TooLarge) << what;
    }
}

TEST(XlsxBook, ABookPastTheLimitOfAnArchiveIsRefusedAsItGrows)
{
    // The sheet is larger before deflating than the whole archive after.
    const auto rows = TryingRows(60);
    const auto widths = Widths(rows);
    const std::size_t sheet =
        Unzip(Book(rows, widths, 2, 4096)).at("xl/worksheets/sheet1.xml").size();
    EXPECT_NO_THROW(Book(rows, widths, 2, 4096, sheet));
    ExpectTooLarge([&] { Book(rows, widths, 2, 4096, sheet - 1); }, "a byte short");
    // Refused as soon as it is known, with half the rows still to come.
    std::size_t added = 0;
    ExpectTooLarge(
        [&] {
            std::string bytes;
            const ByteSink sink = [&](std::string_view part) { bytes += part; };
            XlsxBook book(sink, kSheetName, 0, kCreated, 4096, sheet / 2);
            book.begin(TableColumns(), widths, rows.size());
            for (const auto& row : rows) {
                std::string text;
                sheet::AppendXlsxRow(text, ++added, row, TableColumns(), 0);
                book.add(text);
            }
        },
        "half the sheet");
    EXPECT_LT(added, rows.size() * 3 / 4);
}

TEST(ZipWriter, AnArchivePastTheLimitIsRefused)
{
    // Bytes that do not deflate, so that the archive is larger than what it holds.
    std::string noise;
    for (std::uint32_t k = 0, x = 1; k < 5000; ++k, x = x * 1103515245 + 12345)
        noise += static_cast<char>(x >> 23);
    const auto archive = [&](std::uint64_t limit) {
        std::string bytes;
        const ByteSink sink = [&](std::string_view part) { bytes += part; };
        ZipWriter zip(sink, limit);
        zip.add("noise", noise);
        zip.finish();
        return bytes;
    };
    const std::string whole = archive(kZipLimit);
    ASSERT_GT(whole.size(), noise.size());
    EXPECT_EQ(Unzip(whole).at("noise"), noise);
    EXPECT_EQ(archive(whole.size()), whole);
    ExpectTooLarge([&] { archive(whole.size() - 1); }, "a byte short");
}

TEST(XlsxBook, ACellLongerThanASheetTakesIsRefused)
{
    std::vector<std::string> row(TableColumns().size());
    for (std::size_t k = 0; k < kXlsxCellLimit; ++k)
        row[3] += "ё"; // characters count, not bytes
    std::string out;
    sheet::AppendXlsxRow(out, 1, row, TableColumns(), 0);
    row[3] += "z";
    EXPECT_THROW(sheet::AppendXlsxRow(out, 1, row, TableColumns(), 0), sheet::Error);
}

// What the rows take is reckoned before the sheet, to choose its archive's form: never less than
// they take, escapes and the tallest rows counted.
TEST(XlsxBook, WhatARowTakesIsNeverReckonedShort)
{
    const auto rows = TryingRows(200);
    const auto widths = Widths(rows);
    std::uint64_t reckoned = 0;
    std::uint64_t written = 0;
    std::size_t split = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string_view> cells(rows[r].begin(), rows[r].end());
        std::string out;
        sheet::AppendXlsxRow(out, r + 1, rows[r], TableColumns(),
                             sheet::RowHeight(rows[r], TableColumns(), widths));
        const std::uint64_t bytes = sheet::XlsxRowBytes(r + 1, cells, TableColumns());
        EXPECT_GE(bytes, out.size()) << "row " << r;
        // Exact but for the height, which it takes for the tallest: a million rows of a table
        // whose sheet takes less than 4 GiB are not taken for more.
        EXPECT_LE(bytes, out.size() + std::string_view(" ht=\"409\" customHeight=\"1\"").size())
            << "row " << r;
        reckoned += bytes;
        written += out.size();
        // A status whose later lines come after the rest is reckoned adds their bytes and
        // their escapes.
        const std::size_t cut = rows[r][1].find('\n');
        if (cut != 0 && cut != std::string::npos) {
            std::vector<std::string> first = rows[r];
            first[1].resize(cut);
            const std::vector<std::string_view> firstCells(first.begin(), first.end());
            const std::string_view rest = std::string_view(rows[r][1]).substr(cut);
            EXPECT_LE(bytes, sheet::XlsxRowBytes(r + 1, firstCells, TableColumns()) + rest.size() +
                                 sheet::XlsxTextGrowth(rest))
                << "row " << r;
            ++split;
        }
    }
    EXPECT_GT(split, 10u);
    // Close enough that a sheet far below the limit is not taken for one past it.
    EXPECT_LT(reckoned, written * 2);
}

// A status is reckoned with the escapes of the file's own problems and of the names in it, and
// none for the program's words that it holds besides.
TEST(XlsxTable, TheWordsOfAStatusButTheNamesNeedNoEscape)
{
    for (const Column& column : TableColumns())
        EXPECT_EQ(sheet::XlsxTextGrowth(column.title), 0u) << column.title;
    EXPECT_EQ(sheet::XlsxTextGrowth(kChangedWhileCollected), 0u);
    const std::pair<std::string_view, std::uint64_t> cases[] = {
        {"plain", 0}, {"a&b", 4}, {"<>", 6}, {"\r", 4}, {"\x01", 6}, {"_x0041_", 6}, {"x_", 0}};
    for (const auto& [text, growth] : cases)
        EXPECT_EQ(sheet::XlsxTextGrowth(text), growth) << text;
}

TEST(XlsxTable, MoreFilesThanASheetHasRowsAreRefusedWithTheAdviceOfCsv)
{
    const std::size_t columns = TableColumns().size();
    EXPECT_EQ(XlsxSizeFailure(columns, sheet::kXlsxMaxRows - 1, "t.csv"), std::nullopt);
    EXPECT_EQ(XlsxSizeFailure(columns, sheet::kXlsxMaxRows, "входящие/t.csv"),
              "файлов (1048576) больше, чем строк в листе Excel (1048575): соберите их в таблицу "
              "CSV (-o входящие/t.csv), в которой строк сколько угодно");
    EXPECT_EQ(XlsxSizeFailure(sheet::kXlsxMaxColumns + 1, 10, "t.csv"),
              "столбцов больше, чем в листе Excel");
    for (const auto& [xlsx, csv] : {std::pair{"table.xlsx", "table.csv"},
                                    {"a/T.XLSX", "a/T.csv"},
                                    {"table", "table.csv"},
                                    {".xlsx", ".xlsx.csv"},
                                    {"x.xlsx.bak", "x.xlsx.bak.csv"}})
        EXPECT_EQ(CsvInPlaceOf(xlsx), csv) << xlsx;
}

} // namespace
} // namespace passport::collect
