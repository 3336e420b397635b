/*
 * Checks the passport reader against the writer: a record is formatted to bytes, the bytes are
 * read back, and the record, the entries found and the list of problems are compared. Most tests
 * start from one sample file of 56 lines, damage a line picked by number and expect exact messages
 * at exact lines. Others feed random records or random edits from fixed seeds, so a failure can be
 * repeated. The rest cover files in Unicode encodings, memos whose text looks like another entry,
 * and the limit on how many problems are kept.
 */
#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/read.h"
#include "passport/utf8.h"
#include "sample_passports.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace passport {
namespace {

using namespace std::string_literals;
using testing::RandomPassports;
using testing::SamplePassport;

// The sample's memos must stay on one line each. The tests count on 56 lines with entry i of
// kEntries on line i + 1, and many of the expected line numbers rest on that.
std::string SampleFile()
{
    return FormatPassportFile(SamplePassport());
}

// Line `number` (from 1) of a file whose memos hold no line break, with its CR LF.
std::size_t LineStart(const std::string& bytes, int number)
{
    std::size_t pos = 0;
    for (int i = 1; i < number; ++i)
        pos = bytes.find("\r\n", pos) + 2;
    return pos;
}

std::string ReplaceLine(std::string bytes, int number, std::string_view with)
{
    const std::size_t start = LineStart(bytes, number);
    const std::size_t end = bytes.find("\r\n", start) + 2;
    return bytes.replace(start, end - start, with);
}

// True when some continuation line of a memo begins with the label of an entry that follows a
// memo: only such a line can start that entry in a second reading.
bool HasLabelLikeContinuation(const TPassport& p)
{
    for (const Entry& memo : kEntries) {
        if (memo.kind != FieldKind::Memo)
            continue;
        // Starts at 1 because the check looks at the entry before, and the first entry has none.
        for (std::size_t e = 1; e < kEntries.size(); ++e) {
            // The CR LF in front ties the label to the start of a continuation line. A label in
            // the middle of a line, or on the memo's first line, is not found.
            const std::string needle = "\r\n" + std::string(kEntries[e].label);
            if (kEntries[e - 1].kind == FieldKind::Memo &&
                (p.*memo.text).find(needle) != std::string::npos)
                return true;
        }
    }
    // A true result does not prove that the file is ambiguous, since the second reading must also
    // fit all the lines that follow. Tests may rely only on the other direction: an ambiguous file
    // makes this true.
    return false;
}

TEST(ReadPassport, ReadsWhatTheWriterWrote)
{
    const ReadResult result = ReadPassport(SampleFile());
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list of problems.
    EXPECT_TRUE(result.ok()) << result.problems.front().message;
    EXPECT_FALSE(result.ambiguous);
    EXPECT_TRUE(result.found.all());
    EXPECT_EQ(result.passport, SamplePassport());
}

// One result read into again and again, as the collector reads its files, holds each time what
// a new one would: nothing of the file before stays behind.
TEST(ReadPassport, AResultReadIntoAgainIsAsNew)
{
    RandomPassports random(17);
    // Files with and without problems are mixed, so that a field, flag or problem kept from one
    // would show in the next. The empty file is the sharpest case, as it has nothing of its own to
    // overwrite the old record with.
    const std::string files[] = {
        FormatPassportFile(random.next()), "",
        SampleFile().substr(0, 700),       ReplaceLine(SampleFile(), 5, "Раздел2:true\r\n"_cp1251),
        Cp1251ToUtf8(SampleFile()),        "abc\r\ndef\r\n",
        FormatPassportFile(random.next()),
    };
    ReadResult reused;
    // The second pass reads the first file after the last one, a pair of neighbours that a single
    // pass would not try.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& bytes : files) {
            // With a limit of 1, a file that has more problems also fills the count of omitted
            // ones, which must then start again from zero.
            ReadPassport(bytes, 1, reused);
            const ReadResult fresh = ReadPassport(bytes, 1);
            EXPECT_EQ(reused.passport, fresh.passport) << bytes.size();
            EXPECT_EQ(reused.encoding, fresh.encoding) << bytes.size();
            EXPECT_EQ(reused.found, fresh.found) << bytes.size();
            EXPECT_EQ(reused.problems, fresh.problems) << bytes.size();
            EXPECT_EQ(reused.omittedProblems, fresh.omittedProblems) << bytes.size();
            EXPECT_EQ(reused.ambiguous, fresh.ambiguous) << bytes.size();
        }
    }
}

TEST(ReadPassport, RandomRecordsComeBackUnlessTheFileIsAmbiguous)
{
    // The fixed seed gives the same records on each run, so the record number in a message is
    // enough to find a failing one.
    RandomPassports random(20240611);
    int ambiguous = 0;
    for (int i = 0; i < 3000; ++i) {
        const TPassport original = random.next();
        const ReadResult result = ReadPassport(FormatPassportFile(original));
        // Without ambiguity the record must come back exactly. With it the reader may choose
        // another record, so only weaker promises are checked below.
        if (!result.ambiguous) {
            ASSERT_TRUE(result.ok()) << "record " << i << ": " << result.problems.front().message;
            ASSERT_EQ(result.passport, original) << "record " << i;
            continue;
        }
        ++ambiguous;
        ASSERT_TRUE(HasLabelLikeContinuation(original)) << "record " << i;
        // Without this an ambiguous result that reports nothing would pass, because the loop below
        // would have nothing to look at.
        ASSERT_FALSE(result.problems.empty());
        for (const ReadProblem& problem : result.problems)
            EXPECT_TRUE(IsAmbiguity(problem)) << "record " << i;
        // The first reading is one that fits: writing it again gives the same bytes.
        EXPECT_EQ(FormatPassportFile(result.passport), FormatPassportFile(original));
    }
    // Guards the test itself: if the generator stopped making such records, the ambiguous branch
    // would go unchecked without anyone noticing.
    EXPECT_GT(ambiguous, 0) << "the random texts never made an ambiguous file";
}

TEST(ReadPassport, ContinuationLinesThatLookLikeEntries)
{
    struct Case {
        const char* what;
        // A pointer to member, so each row names the memo that it changes and one loop serves them
        // all.
        std::string TPassport::*field;
        std::string value;
        bool ambiguous;
    };
    // A line that looks like an entry matters only if the whole file can also be read with it as
    // that entry. With «Порядок знакомства:b» inside descr1 the real «Порядок знакомства:» line
    // can become a continuation of descr2, so two readings fit. With «Требования:b» inside descr2
    // the real «Требования:» line would be left over, so only one does.
    const Case cases[] = {
        {"own label", &TPassport::descr1, "a\r\n"s + std::string("Описание работы:b"_cp1251),
         false},
        {"hash", &TPassport::descr1, "a\r\n#v 1.0\r\n#b", false},
        {"later label", &TPassport::descr1, "a\r\n"s + std::string("Требования:b"_cp1251), false},
        {"next label, no second reading", &TPassport::descr2,
         "a\r\n"s + std::string("Требования:b"_cp1251), false},
        {"next label, fixed tail", &TPassport::coldescr,
         "a\r\n"s + std::string("Фамилия автора 1:b"_cp1251), false},
        {"next label", &TPassport::descr1, "a\r\n"s + std::string("Порядок знакомства:b"_cp1251),
         true},
        {"own label after a memo", &TPassport::descr2,
         "a\r\n"s + std::string("Порядок знакомства:b"_cp1251), true},
    };
    for (const Case& c : cases) {
        TPassport original = SamplePassport();
        original.*c.field = c.value;
        const ReadResult result = ReadPassport(FormatPassportFile(original));
        EXPECT_EQ(result.ambiguous, c.ambiguous) << c.what;
        // For ambiguous rows only the flag is checked here, because the record that comes back may
        // differ from the original. The next test pins down which reading is taken.
        if (!c.ambiguous) {
            EXPECT_TRUE(result.ok()) << c.what;
            EXPECT_EQ(result.passport, original) << c.what;
        }
    }
}

TEST(ReadPassport, AmbiguousFileTakesTheReadingWhoseMemoEndsFirst)
{
    TPassport original = SamplePassport();
    original.descr1 = "a\r\n"s + std::string("Порядок знакомства:b"_cp1251);
    original.descr2 = "c";
    const ReadResult result = ReadPassport(FormatPassportFile(original));

    ASSERT_TRUE(result.ambiguous);
    // The earlier line wins: descr1 ends at "a", and the writer's own label line becomes the
    // second line of descr2. So the result differs from the original, though it formats to the
    // same bytes.
    EXPECT_EQ(result.passport.descr1, "a");
    EXPECT_EQ(result.passport.descr2, "b\r\n"s + std::string("Порядок знакомства:c"_cp1251));
    ASSERT_EQ(result.problems.size(), 1u);
    // The report points at the line that could be read in two ways, and there is one report and
    // not one for each reading.
    EXPECT_EQ(result.problems[0].line, 13);
    EXPECT_EQ(result.problems[0].message,
              "неоднозначно: строку можно прочесть и как продолжение записи «Описание работы:», и "
              "как запись «Порядок знакомства:»; прочитана как запись"_cp1251);
}

struct Malformed {
    const char* what;
    // Gets the sample file by value and returns the damaged one. Cases that need no part of the
    // sample ignore the argument.
    std::function<std::string(std::string)> change;
    // Compared as a whole and in order, so a problem too many, one too few or two swapped ones
    // fail the case.
    std::vector<ReadProblem> expected;
};

ReadProblem At(int line, std::string_view cp1251)
{
    return {line, std::string(cp1251)};
}

TEST(ReadPassport, MalformedFilesReportEachProblemAtItsLine)
{
    const Malformed cases[] = {
        {"empty", [](std::string) { return std::string(); }, {At(0, "файл пуст"_cp1251)}},
        {"byte-order mark alone",
         [](std::string) { return std::string("\xFF\xFE"); },
         {At(0, "файл сохранён в кодировке UTF-16, а не в Windows-1251"_cp1251),
          At(0, "файл пуст"_cp1251)}},
        {"saved again as UTF-8",
         [](std::string b) { return Cp1251ToUtf8(b); },
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251)}},
        {"UTF-8 with a byte-order mark",
         [](std::string b) { return "\xEF\xBB\xBF" + Cp1251ToUtf8(b); },
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251)}},
        {"UTF-16",
         [](std::string b) {
             // FF FE marks little-endian UTF-16, so the low byte of each unit goes first: «П»,
             // U+041F, becomes 1F 04. One unit per character is enough here because the text comes
             // from Windows-1251, whose characters all lie below U+10000.
             std::string out = "\xFF\xFE";
             const std::string utf8 = Cp1251ToUtf8(b);
             for (std::size_t pos = 0; pos < utf8.size();) {
                 const char32_t cp = NextCodePoint(utf8, pos);
                 out += static_cast<char>(cp & 0xFF);
                 out += static_cast<char>(cp >> 8);
             }
             return out;
         },
         {At(0, "файл сохранён в кодировке UTF-16, а не в Windows-1251"_cp1251)}},
        {"not a passport",
         [](std::string) { return std::string("hello\r\nworld\r\n"); },
         {At(0, "в файле нет ни одной строки паспорта: это не паспорт работы или он сохранён в "
                "другой кодировке"_cp1251)}},
        {"another version",
         [](std::string b) { return ReplaceLine(b, 1, "#v 2.0\r\n"); },
         {At(1, "первая строка должна быть «#v 1.0»"_cp1251)}},
        {"text after the format line",
         [](std::string b) { return ReplaceLine(b, 1, "#v 1.0 beta\r\n"); },
         {At(1, "после «#v 1.0» лишние знаки"_cp1251)}},
        {"missing entry",
         [](std::string b) { return ReplaceLine(b, 14, ""); },
         {At(14, "пропущена строка «Требования:»"_cp1251)}},
        {"missing entries",
         [](std::string b) { return ReplaceLine(ReplaceLine(b, 5, ""), 5, ""); },
         {At(5, "пропущены строки с «Раздел2:» по «Раздел3:»"_cp1251)}},
        {"extra entry",
         [](std::string b) { return b.insert(LineStart(b, 7), "Раздел3:TRUE\r\n"_cp1251); },
         {At(7, "строка «Раздел3:» лишняя: она повторяется или стоит не на своём "
                "месте"_cp1251)}},
        {"extra line without a label",
         [](std::string b) { return b.insert(LineStart(b, 16), "abc\r\n"); },
         {At(16, "лишняя строка: она не начинается с названия поля паспорта"_cp1251)}},
        {"extra lines without a label",
         [](std::string b) { return b.insert(LineStart(b, 16), "abc\r\n\r\n#\r\n"); },
         {At(16, "лишние строки (3 подряд): они не начинаются с названий полей паспорта"_cp1251)}},
        {"mistyped label",
         [](std::string b) { return ReplaceLine(b, 3, "Назвние работы:x\r\n"_cp1251); },
         {At(3, "строка должна начинаться с «Название работы:»"_cp1251)}},
        {"bad flag",
         [](std::string b) { return ReplaceLine(b, 5, "Раздел2:true\r\n"_cp1251); },
         {At(5, "после «Раздел2:» должно стоять TRUE или FALSE"_cp1251)}},
        {"empty flag",
         [](std::string b) { return ReplaceLine(b, 19, "Коллективная:\r\n"_cp1251); },
         {At(19, "после «Коллективная:» должно стоять TRUE или FALSE"_cp1251)}},
        {"missing last line end",
         [](std::string b) { return b.substr(0, b.size() - 2); },
         {At(56, "последняя строка файла не закончена: возможно, файл оборван"_cp1251)}},
        {"trailing bytes",
         [](std::string b) { return b + "\x1A"; },
         {At(57, "после последней строки паспорта лишний текст"_cp1251)}},
        {"trailing empty line",
         [](std::string b) { return b + "\r\n"; },
         {At(57, "после последней строки паспорта лишний текст"_cp1251)}},
        {"cut short",
         [](std::string b) { return b.substr(0, LineStart(b, 21)); },
         {At(20, "файл обрывается на этой строке: пропущены строки с «Имя автора:» по «E-mail "
                 "образовательного учреждения:»"_cp1251)}},
        {"line ends without CR",
         [](std::string b) {
             std::string out;
             for (const char c : b) {
                 if (c != '\r')
                     out += c;
             }
             return out;
         },
         {At(1, "строки файла разделены не так, как в паспорте (LF без CR): возможно, его "
                "сохранил другой редактор; так же и ещё в 55 строках ниже"_cp1251)}},
        {"CR alone inside a line",
         [](std::string b) { return ReplaceLine(b, 3, "Название работы:a\rb\r\n"_cp1251); },
         {At(3, "в середине строки лишний знак конца строки (CR): возможно, файл правили в "
                "другом редакторе"_cp1251)}},
        {"byte that Windows-1251 lacks",
         [](std::string b) {
             // The byte is joined on as it is, outside the _cp1251 literal, because no character
             // of Windows-1251 corresponds to it.
             return ReplaceLine(b, 14, std::string("Требования:"_cp1251) + "\x98\r\n");
         },
         {At(14, "в строке байт 0x98, которому в Windows-1251 не отвечает ни один знак: файл "
                 "повреждён или сохранён в другой кодировке"_cp1251)}},
        {"a CR alone and a byte 0x98 on one line, each twice",
         [](std::string b) {
             // The value holds CR, 0x98, "_", CR, 0x98, and the CR after that belongs to the line
             // end. Each kind of fault is reported once for a line however often it occurs, with
             // the CR first.
             return ReplaceLine(b, 14, std::string("Требования:a"_cp1251) + "\r\x98_\r\x98\r\n");
         },
         {At(14, "в середине строки лишний знак конца строки (CR): возможно, файл правили в "
                 "другом редакторе"_cp1251),
          At(14, "в строке байт 0x98, которому в Windows-1251 не отвечает ни один знак: файл "
                 "повреждён или сохранён в другой кодировке"_cp1251)}},
    };
    for (const Malformed& c : cases) {
        const ReadResult result = ReadPassport(c.change(SampleFile()));
        EXPECT_EQ(result.problems, c.expected) << c.what;
        // Damage must not be taken for ambiguity: these files have faults but no second reading
        // that fits.
        EXPECT_FALSE(result.ambiguous) << c.what;
    }
}

// The bytes that the reader seeks in a file's whole text, many at a time, are found at every
// place on a line and wherever the file's bytes begin in memory: a stray CR, a byte 0x98 and the
// line ends themselves, each on the line it stands on.
TEST(ReadPassport, FindsLineEndsAndStrayBytesAtEveryPlace)
{
    const std::string cr("в середине строки лишний знак конца строки (CR): возможно, файл правили "
                         "в другом редакторе"_cp1251);
    const std::string byte98("в строке байт 0x98, которому в Windows-1251 не отвечает ни один "
                             "знак: файл повреждён или сохранён в другой кодировке"_cp1251);
    const std::string title("Название работы:"_cp1251);
    // Moves the stray byte along the line from offset 0 to 39 of the value, more than two blocks
    // of sixteen bytes.
    for (std::size_t before = 0; before < 40; ++before) {
        const std::pair<std::string, std::vector<ReadProblem>> cases[] = {
            {"\r", {At(3, cr)}},
            {"\x98", {At(3, byte98)}},
            {"\r\x98", {At(3, cr), At(3, byte98)}},
            {"", {}},
        };
        for (const auto& [stray, expected] : cases) {
            // The "b" at the end keeps a stray CR apart from the CR of the line end, so the case
            // stays a CR inside a line.
            const std::string value = std::string(before, 'a') + stray + "b";
            const std::string file = ReplaceLine(SampleFile(), 3, title + value + "\r\n");
            for (std::size_t shift = 0; shift < 16; ++shift) {
                // The padding shifts the first byte of the file by one address per round and is
                // itself a line end, so a reader that looked before the start of its view would
                // count a line too many. The view matters: substr on the string would copy the
                // bytes to a new place and lose the shift.
                const std::string placed = std::string(shift, '\n') + file;
                const ReadResult result = ReadPassport(std::string_view(placed).substr(shift));
                EXPECT_EQ(result.problems, expected) << before << " " << shift;
                // Stray bytes are reported but not removed, so the field keeps them just as they
                // stand in the file.
                EXPECT_EQ(result.passport.Title, value) << before << " " << shift;
                EXPECT_EQ(result.found.count(), kEntries.size()) << before << " " << shift;
            }
        }
    }
    // Line ends without CR, a line end in every place of the sixteen bytes that are told at once.
    std::string file = SampleFile();
    // Line ends are now single LF bytes, and the shifts below move each of them through all
    // sixteen places of a block.
    std::erase(file, '\r');
    for (std::size_t shift = 0; shift < 16; ++shift) {
        const std::string placed = std::string(shift, '\n') + file;
        const ReadResult result = ReadPassport(std::string_view(placed).substr(shift));
        EXPECT_EQ(result.problems,
                  std::vector{At(1, "строки файла разделены не так, как в паспорте (LF без CR): "
                                    "возможно, его сохранил другой редактор; так же и ещё в 55 "
                                    "строках ниже"_cp1251)})
            << shift;
        EXPECT_EQ(result.passport, SamplePassport()) << shift;
    }
}

// A file of more lines than a passport has takes room for the rest of them once, counted from
// the line that did not fit: the lines around that one, and the last one with or without its line
// end, are read as in any other file.
TEST(ReadPassport, FilesOfMoreLinesThanAPassportAreReadTheSame)
{
    const std::string cr("в середине строки лишний знак конца строки (CR): возможно, файл правили "
                         "в другом редакторе"_cp1251);
    const std::string byte98("в строке байт 0x98, которому в Windows-1251 не отвечает ни один "
                             "знак: файл повреждён или сохранён в другой кодировке"_cp1251);
    const std::string unfinished("последняя строка файла не закончена: возможно, файл "
                                 "оборван"_cp1251);
    // Adds 60 to 79 lines to the 56 of a passport, for totals from 116 to 135, so the end of the
    // file falls at many different distances from the line that did not fit.
    for (std::size_t more = 60; more < 80; ++more) {
        TPassport p = SamplePassport();
        p.descr1 = "0";
        for (std::size_t i = 1; i <= more; ++i)
            p.descr1 += "\r\nline " + std::to_string(i) + (i % 7 == 0 ? "\r_\x98" : "");
        // schemail is the last entry, so its faults stand on the last line and show whether that
        // line is examined like the others.
        p.schemail = "a\rb\x98";
        // Each entry takes one line except descr1, which takes `more` lines beyond its first.
        const int last = static_cast<int>(kEntries.size() + more);
        std::vector<ReadProblem> expected;
        for (std::size_t i = 7; i <= more; i += 7) {
            const int line = static_cast<int>(12 + i);
            expected.push_back(At(line, cr));
            expected.push_back(At(line, byte98));
        }
        expected.push_back(At(last, cr));
        expected.push_back(At(last, byte98));
        const std::string file = FormatPassportFile(p);
        for (const bool ended : {true, false}) {
            // Cutting two bytes takes away just the last CR LF. The record must stay the same, and
            // one more problem comes after the two already expected on that line.
            const ReadResult result = ReadPassport(ended ? file : file.substr(0, file.size() - 2));
            std::vector<ReadProblem> problems = expected;
            if (!ended)
                problems.push_back(At(last, unfinished));
            EXPECT_EQ(result.problems, problems) << more << " " << ended;
            EXPECT_EQ(result.passport, p) << more << " " << ended;
        }
    }
}

// The reader may not forgive a difference in silence: if it reports nothing, formatting its record
// must give back the same bytes, whatever was done to the file.
TEST(ReadPassport, AFileWithoutProblemsIsExactlyWhatTheWriterWritesForItsRecord)
{
    RandomPassports random(99);
    std::mt19937 mutate(5);
    const std::string_view pieces[] = {
        "\r\n", "\n",      "\r", "TRUE", ":", "#v 1.0\r\n", kEntries[12].label, kEntries[25].label,
        "\x98", "\xD0\x90"};
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = FormatPassportFile(random.next());
        // Makes one to three edits, each on the result of the one before, so that faults can also
        // meet.
        for (int k = std::uniform_int_distribution(1, 3)(mutate); k > 0; --k) {
            // The upper bound is included on purpose: a position equal to the size appends the
            // piece to the file.
            const std::size_t at =
                std::uniform_int_distribution<std::size_t>(0, bytes.size())(mutate);
            // Up to six bytes give way to the piece, but no more than are left after the position.
            // Zero makes a pure insertion.
            const std::size_t cut = std::min<std::size_t>(
                bytes.size() - at, std::uniform_int_distribution<std::size_t>(0, 6)(mutate));
            bytes.replace(at, cut,
                          pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) -
                                                                                   1)(mutate)]);
        }
        const ReadResult result = ReadPassport(bytes);
        // Most of the worth lies in edits that go unreported, such as one that changes only the
        // text of a field. For the others it is enough that each problem has something to say.
        if (result.ok()) {
            ASSERT_EQ(FormatPassportFile(result.passport), bytes) << "case " << i;
        }
        for (const ReadProblem& problem : result.problems)
            ASSERT_FALSE(problem.message.empty()) << "case " << i;
    }
}

TEST(ReadPassport, FileInAnotherUnicodeEncodingIsStillRead)
{
    // The sample holds only characters that Windows-1251 has, so nothing is lost on the way there
    // and back, and the conversion is the only thing to report.
    const ReadResult result = ReadPassport(Cp1251ToUtf8(SampleFile()));
    EXPECT_EQ(result.passport, SamplePassport());
    EXPECT_EQ(result.encoding, FileEncoding::Utf8);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_TRUE(IsConversion(result.problems[0]));
    // The counterpart: the same text in its proper encoding must not be taken for UTF-8.
    EXPECT_EQ(ReadPassport(SampleFile()).encoding, FileEncoding::Windows1251);
}

// Text that a text editor saved again in a Unicode encoding, with a line 17 that holds a
// character beyond Windows-1251: the first such character is named, where it stands.
TEST(ReadPassport, UnicodeFileNamesTheFirstCharacterThatWindows1251Lacks)
{
    const std::string address = "Контактный адрес:ул. Ленина, д. 5, кв. ";
    // The line has two characters that Windows-1251 lacks, and only the first, U+04E9, may be
    // named. The text is plain UTF-8 without _cp1251, since the file has already been converted.
    const std::string utf8 = ReplaceLine(Cp1251ToUtf8(SampleFile()), 15, address + "ө 😀\r\n");
    const auto utf16 = [](std::string_view text) {
        std::string out = "\xFF\xFE";
        for (std::size_t pos = 0; pos < text.size();) {
            char32_t cp = NextCodePoint(text, pos);
            // A character above U+FFFF takes two units. For U+1F600 the rest is 0xF600, whose
            // upper ten bits give D83D and lower ten DE00, written as 3D D8 00 DE.
            if (cp > 0xFFFF) {
                cp -= 0x10000;
                out += {static_cast<char>((0xD800 + (cp >> 10)) & 0xFF),
                        static_cast<char>((0xD800 + (cp >> 10)) >> 8)};
                // Puts the low unit into cp, so that the statement below writes it in the same way
                // as an ordinary character.
                cp = 0xDC00 + (cp & 0x3FF);
            }
            out += {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
        }
        return out;
    };
    // The message quotes the end of the text before the character: here the last 20 characters
    // with an ellipsis in front. The shorter beginnings in the cases below, such as the 16
    // characters of «Название работы:», are quoted whole.
    const ReadProblem named = At(15, "знака U+04E9 (он стоит после «…. Ленина, д. 5, кв. ») нет в "
                                     "кодировке Windows-1251: замените его в текстовом "
                                     "редакторе"_cp1251);
    const struct {
        const char* what;
        std::string bytes;
        std::vector<ReadProblem> problems;
    } cases[] = {
        {"UTF-8",
         utf8,
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251), named}},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF" + utf8,
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251), named}},
        {"UTF-16",
         utf16(utf8),
         {At(0, "файл сохранён в кодировке UTF-16, а не в Windows-1251"_cp1251), named}},
        {"beyond the Basic Plane first",
         ReplaceLine(Cp1251ToUtf8(SampleFile()), 3, "Название работы:😀 Модель\r\n"),
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251),
          At(3, "знака U+1F600 (он стоит после «Название работы:») нет в кодировке "
                "Windows-1251: замените его в текстовом редакторе"_cp1251)}},
        {"bytes that are no UTF-8",
         "\xEF\xBB\xBF" + ReplaceLine(Cp1251ToUtf8(SampleFile()), 3, "Название работы:Мод\xFF\r\n"),
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251),
          At(3, "байты после «Название работы:Мод» не читаются как UTF-8: файл повреждён"_cp1251)}},
        {"at the start of a line",
         ReplaceLine(Cp1251ToUtf8(SampleFile()), 13, "Порядок знакомства:a\r\nө\r\n"),
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251),
          At(14, "знака U+04E9 (он стоит в начале строки) нет в кодировке Windows-1251: "
                 "замените его в текстовом редакторе"_cp1251)}},
        {"U+0098",
         ReplaceLine(Cp1251ToUtf8(SampleFile()), 14, "Требования:\u0098\r\n"),
         {At(0, "файл сохранён в кодировке UTF-8, а не в Windows-1251"_cp1251),
          At(14, "знака U+0098 (он стоит после «Требования:») нет в кодировке Windows-1251: "
                 "замените его в текстовом редакторе"_cp1251)}},
    };
    for (const auto& c : cases) {
        const ReadResult result = ReadPassport(c.bytes);
        EXPECT_EQ(result.problems, c.problems) << c.what;
        EXPECT_NE(result.encoding, FileEncoding::Windows1251) << c.what;
    }
}

TEST(ReadPassport, FieldsAroundAFaultAreStillRead)
{
    const ReadResult result =
        ReadPassport(ReplaceLine(SampleFile(), 5, "Раздел2:maybe\r\n"_cp1251));
    EXPECT_FALSE(result.found.test(4));
    EXPECT_EQ(result.found.count(), kEntries.size() - 1);
    // This holds only while the sample gives that flag the same value that an unread flag is left
    // with. Changing the flag in the sample would break the check.
    EXPECT_EQ(result.passport, SamplePassport());
}

// Only the first problems in line order are kept; the rest are counted. The cut is the same as
// cutting the full list, whatever order the problems were found in.
TEST(ReadPassport, KeepsTheFirstProblemsAndCountsTheRest)
{
    std::string bytes = ReplaceLine(SampleFile(), 5, "Раздел2:maybe\r\n"_cp1251);
    bytes = ReplaceLine(bytes, 3, "Название работы:a\rb\n"_cp1251);
    bytes.insert(LineStart(bytes, 16), "abc\r\n");
    bytes = "\xEF\xBB\xBF" + Cp1251ToUtf8(bytes) + "\x1A";
    const ReadResult all = ReadPassport(bytes);
    // Keeps the loop worthwhile: with only one or two problems there would hardly be a cut to
    // compare.
    ASSERT_GE(all.problems.size(), 5u);
    EXPECT_EQ(all.omittedProblems, 0u);
    // Runs from keeping nothing to one more than there are, so the exact fit and a limit that is
    // never reached are covered too.
    for (std::size_t keep = 0; keep <= all.problems.size() + 1; ++keep) {
        const ReadResult some = ReadPassport(bytes, keep);
        const std::size_t kept = std::min(keep, all.problems.size());
        const std::vector expected(all.problems.begin(),
                                   all.problems.begin() + static_cast<std::ptrdiff_t>(kept));
        EXPECT_EQ(some.problems, expected) << keep;
        EXPECT_EQ(some.omittedProblems, all.problems.size() - kept) << keep;
        // Must hold for keep = 0 as well, where the list is empty and only the count of omitted
        // problems shows that something is wrong.
        EXPECT_FALSE(some.ok());
        // The limit affects the report and not the reading: the record is the same however few
        // problems are kept.
        EXPECT_EQ(some.passport, all.passport);
    }
}

// A file of nothing but stray carriage returns has a problem on every one of its millions of
// lines; only the few that a table shows are kept.
TEST(ReadPassport, MillionsOfProblemsKeepOnlyTheFirst)
{
    // Each line is three bytes, CR CR LF, so this many fit into the largest size allowed. The
    // first CR is the stray one, and the second belongs to the line end.
    constexpr std::size_t kLines = kMaxPassportFileSize / 3;
    std::string bytes(3 * kLines, '\r');
    for (std::size_t i = 2; i < bytes.size(); i += 3)
        bytes[i] = '\n';
    const ReadResult result = ReadPassport(bytes, 50);
    ASSERT_EQ(result.problems.size(), 50u);
    EXPECT_EQ(result.problems[0].line, 0) << "the problem of the whole file comes first";
    for (std::size_t i = 1; i < 50; ++i)
        EXPECT_EQ(result.problems[i],
                  At(static_cast<int>(i), "в середине строки лишний знак конца строки (CR): "
                                          "возможно, файл правили в другом редакторе"_cp1251));
    // There is one problem for each line and one for the file, kLines + 1 together, less the 50
    // that were kept.
    EXPECT_EQ(result.omittedProblems, kLines + 1 - 50);
}

// A UTF-8 file whose bytes spell a NUL only in a form that UTF-8 forbids gets no NUL from it.
TEST(ReadPassport, MalformedUtf8NeverBecomesANul)
{
    // The value bits of these two-, three- and four-byte forms are all zero, so a decoder that
    // doesn't check the length would turn each into U+0000.
    for (const std::string_view overlong : {"\xC0\x80", "\xE0\x80\x80", "\xF0\x80\x80\x80"}) {
        std::string bytes = Cp1251ToUtf8(SampleFile());
        // The sample must contain «Модель»: a failed search gives npos, and insert would throw.
        bytes.insert(bytes.find("Модель"), overlong);
        // The file is tried without a byte-order mark and with one, since the mark can change how
        // the encoding is settled.
        for (const std::string& file : {bytes, "\xEF\xBB\xBF" + bytes}) {
            const ReadResult result = ReadPassport(file);
            for (const Entry& entry : kFields) {
                // Fields that are not text have a null member pointer here, and using it would be
                // undefined behaviour.
                if (entry.text) {
                    EXPECT_EQ((result.passport.*entry.text).find('\0'), std::string::npos)
                        << entry.name;
                }
            }
        }
    }
}

} // namespace
} // namespace passport
