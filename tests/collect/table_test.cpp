#include "passport/file.h"
#include "sample_passports.h"
#include "tools/collect/collection.h"
#include "tools/collect/sheet/csv.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace passport::collect {
namespace {

using testing::SamplePassport;

constexpr std::size_t kStatus = 1;

CollectedFile Collected(std::string fileName, const TPassport& passport)
{
    return {"in/" + fileName, fileName, ReadPassport(FormatPassportFile(passport)), {}};
}

CollectedFile Named(std::string_view id)
{
    return Collected(std::string(id) + ".txt", SamplePassport(id));
}

std::size_t ColumnOf(const Table& table, std::string_view title)
{
    const auto it = std::find_if(table.columns.begin(), table.columns.end(),
                                 [&](const Column& c) { return c.title == title; });
    return static_cast<std::size_t>(it - table.columns.begin());
}

TEST(BuildTable, ColumnsAreTheFileNameTheStatusAndTheLabelsOfTheFile)
{
    const Table table = BuildTable({});
    ASSERT_EQ(table.columns.size(), 57u);
    EXPECT_EQ(table.columns[0].title, "Файл");
    EXPECT_EQ(table.columns[1].title, "Состояние");
    EXPECT_EQ(table.columns[2].title, "#Электронный паспорт работы ");
    EXPECT_EQ(table.columns[56].title, "E-mail образовательного учреждения:");
    const std::size_t multiline = static_cast<std::size_t>(std::count_if(
        table.columns.begin(), table.columns.end(), [](const Column& c) { return c.multiline; }));
    EXPECT_EQ(multiline, 4u); // the status and the three memos
}

TEST(BuildTable, CellsAreDecodedWithFlagsAsWordsAndMemoLinesBrokenAtLf)
{
    TPassport p = SamplePassport();
    p.descr1 = Utf8ToCp1251("Первая строка\r\nвторая\r\n");
    const std::vector files{Collected("550000.txt", p)};
    const Table table = BuildTable(files);

    ASSERT_EQ(table.rows.size(), 1u);
    const std::vector<std::string>& row = table.rows[0];
    EXPECT_EQ(row[0], "in/550000.txt");
    EXPECT_EQ(row[kStatus], kStatusOk);
    EXPECT_EQ(row[ColumnOf(table, "Название работы:")], "Модель ветряной мельницы");
    EXPECT_EQ(row[ColumnOf(table, "Описание работы:")], "Первая строка\nвторая\n");
    EXPECT_EQ(row[ColumnOf(table, "Раздел3:")], "да");
    EXPECT_EQ(row[ColumnOf(table, "Раздел4:")], "нет");
    EXPECT_EQ(table.rowsWithProblems, 0u);
}

TEST(BuildTable, StatusListsReadProblemsChecksAndAWrongFileName)
{
    TPassport p = SamplePassport("550001");
    p.Title.clear();
    std::string bytes = FormatPassportFile(p);
    bytes.replace(bytes.find("TRUE"), 4, "Yes");
    const std::vector files{CollectedFile{"a.txt", "a.txt", ReadPassport(bytes), {}}};
    const Table table = BuildTable(files);

    EXPECT_EQ(table.rows[0][kStatus],
              "строка 6: после «Раздел3:» должно стоять TRUE или FALSE\n"
              "Не задано название работы\n"
              "Не выбран ни один из разделов\n"
              "имя файла не совпадает с идентификатором работы: ожидалось «550001.txt»");
    EXPECT_EQ(table.rows[0][ColumnOf(table, "Раздел3:")], "") << "a flag not read is no answer";
    EXPECT_EQ(table.rowsWithProblems, 1u);
}

TEST(BuildTable, FileOfWhichNothingWasReadGetsNoCheckMessages)
{
    const std::vector files{CollectedFile{"x.txt", "x.txt", ReadPassport(""), {}}};
    EXPECT_EQ(BuildTable(files).rows[0][kStatus], "файл пуст");
}

TEST(BuildTable, IdentifiersThatAreTheSameNumberCollide)
{
    // 86470 in hexadecimal is 550000.
    const std::vector files{Named("550000"), Named("+550000"), Named("$86470"), Named("0550001"),
                            Named("550002")};
    const Table table = BuildTable(files);

    EXPECT_EQ(table.rows[0][kStatus],
              "тот же идентификатор (550000), что в файлах in/+550000.txt, in/$86470.txt");
    EXPECT_EQ(table.rows[1][kStatus],
              "тот же идентификатор (+550000), что в файлах in/550000.txt, in/$86470.txt");
    EXPECT_EQ(table.rows[2][kStatus],
              "тот же идентификатор ($86470), что в файлах in/550000.txt, in/+550000.txt");
    EXPECT_EQ(table.rows[3][kStatus], kStatusOk);
    EXPECT_EQ(table.rows[4][kStatus], kStatusOk);
    EXPECT_EQ(table.rowsWithProblems, 3u);
}

TEST(BuildTable, ManyCollisionsNameAFewFiles)
{
    std::vector<CollectedFile> files;
    for (const char* id : {"550000", "+550000", "0550000", "00550000", " 550000", "x86470",
                           "X86470", "0x86470", "0X86470"})
        files.push_back(Named(id));
    const Table table = BuildTable(files);
    EXPECT_EQ(table.rows[0][kStatus],
              "тот же идентификатор (550000), что в файлах in/+550000.txt, in/0550000.txt, "
              "in/00550000.txt, in/ 550000.txt, in/x86470.txt и ещё 3");
}

// Each file of a number lists the first of the others, wherever it stands among them, in groups
// of every size around the names listed.
TEST(BuildTable, EachFileOfANumberListsTheFirstOfTheOthers)
{
    const char* const ids[] = {"550000", "+550000", "0550000", "00550000", " 550000",
                               "x86470", "X86470",  "0x86470", "0X86470"};
    for (std::size_t size = 2; size <= std::size(ids); ++size) {
        std::vector<CollectedFile> files{Named("550001")};
        for (std::size_t i = 0; i < size; ++i)
            files.push_back(Named(ids[i]));
        const Table table = BuildTable(files);
        for (std::size_t self = 0; self < size; ++self) {
            std::string names;
            std::size_t listed = 0;
            for (std::size_t other = 0; other < size && listed < 5; ++other) {
                if (other != self)
                    names += (listed++ > 0 ? ", in/" : "in/") + std::string(ids[other]) + ".txt";
            }
            const std::string more = size - 1 > 5 ? " и ещё " + std::to_string(size - 6) : "";
            EXPECT_EQ(table.rows[self + 1][kStatus],
                      "тот же идентификатор (" + std::string(ids[self]) + "), что в " +
                          (size == 2 ? "файле " : "файлах ") + names + more)
                << size << " " << self;
        }
    }
}

TEST(BuildTable, FileNameMayHaveBeenRecodedToUtf8)
{
    const TPassport p = SamplePassport(Utf8ToCp1251("550000ё"));
    const std::vector files{Collected("550000ё.txt", p), Collected(p.ID + ".txt", p)};
    const Table table = BuildTable(files);
    // Both files are the same work, so they collide; neither name is wrong.
    for (const std::vector<std::string>& row : table.rows)
        EXPECT_EQ(row[kStatus].find("имя файла"), std::string::npos) << row[kStatus];
}

// The status lists the first problems and counts the rest, in Russian plural forms, the reader's
// uncounted ones among them.
TEST(BuildTable, StatusListsTheFirstProblemsAndCountsTheRest)
{
    const std::pair<std::size_t, std::string> cases[] = {
        {1, "и ещё 1 ошибка"},     {2, "и ещё 2 ошибки"},
        {5, "и ещё 5 ошибок"},     {11, "и ещё 11 ошибок"},
        {21, "и ещё 21 ошибка"},   {24, "и ещё 24 ошибки"},
        {112, "и ещё 112 ошибок"}, {5'592'355, "и ещё 5592355 ошибок"},
    };
    for (const auto& [more, last] : cases) {
        CollectedFile file{"x.txt", "x.txt", {}, {}};
        for (std::size_t i = 0; i < kMaxListedProblems; ++i)
            file.read.problems.push_back({static_cast<int>(i + 1), "x"});
        file.read.omittedProblems = more;
        const std::string status = BuildTable(std::vector{file}).rows[0][kStatus];
        EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), 50);
        EXPECT_TRUE(status.starts_with("строка 1: x\nстрока 2: x\n")) << status;
        EXPECT_TRUE(status.ends_with("\nстрока 50: x\n" + last)) << status;
    }
}

// Cells take no control character that a workbook cannot hold or a terminal acts on, nor
// malformed UTF-8; the status says of each field that the table shows otherwise than its file.
TEST(BuildTable, CellsArePrintableAndTheStatusSaysWhereCharactersWereReplaced)
{
    TPassport p = SamplePassport("550000");
    p.Title = std::string("a\0b\x01\tc\x1F\x7F", 8);
    p.schname = "\x1B[2J";
    p.descr1 = "\r\n\t"; // a memo's line break, and a tab, stay
    std::vector files{CollectedFile{
        "in/\xFF\x01\xC2\x9B.txt", "550000.txt", ReadPassport(FormatPassportFile(p)), {}}};
    // Names whose fault comes after letters that need no decoding, Latin and Cyrillic.
    const struct {
        std::string name;
        std::string shown;
    } names[] = {
        {"папка/file\x1B[0m.txt", "папка/file\uFFFD[0m.txt"},
        {"папка/документ\xD0.txt", "папка/документ\uFFFD.txt"},
        {"папка/документ\x7F", "папка/документ\uFFFD"},
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string id = std::to_string(550001 + i);
        files.push_back(
            {names[i].name, id + ".txt", ReadPassport(FormatPassportFile(SamplePassport(id))), {}});
    }
    const Table table = BuildTable(files);
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(table.rows[1 + i][0], names[i].shown) << names[i].shown;
    const std::vector<std::string>& row = table.rows[0];
    EXPECT_EQ(row[ColumnOf(table, "Название работы:")], "a\uFFFDb\uFFFD\tc\uFFFD\uFFFD");
    EXPECT_EQ(row[ColumnOf(table, "Название образовательного учреждения:")], "\uFFFD[2J");
    EXPECT_EQ(row[ColumnOf(table, "Описание работы:")], "\n\t");
    EXPECT_EQ(row[0], "in/\uFFFD\uFFFD\uFFFD.txt");
    EXPECT_EQ(row[kStatus], "поле «Название работы:» содержит управляющие символы: в таблице они "
                            "заменены знаком «\uFFFD»\n"
                            "поле «Название образовательного учреждения:» содержит управляющие "
                            "символы: в таблице они заменены знаком «\uFFFD»");
    EXPECT_EQ(table.rowsWithProblems, 1u);
}

TEST(BuildTable, CellsBeyondTheLimitAreCutAndSaidSo)
{
    constexpr std::size_t kLimit = 30; // the sample's other values are shorter
    TPassport p = SamplePassport();
    p.descr2 = Utf8ToCp1251(std::string(40 * 2, 'x').replace(0, 4, "яя"));
    const std::vector files{Collected("550000.txt", p)};
    const Table table = BuildTable(files, kLimit);

    EXPECT_EQ(table.rows[0][ColumnOf(table, "Порядок знакомства:")],
              "яя" + std::string(kLimit - 2, 'x'));
    // The status is held to the limit as well.
    EXPECT_EQ(table.rows[0][kStatus], "поле «Порядок знакомства:» дли");
    EXPECT_EQ(table.rowsWithProblems, 1u);
}

// The first reading measures the longest line of each cell from the file's field: it must be
// what the cell shows, whatever the field's line ends, control bytes or length, cut or not.
TEST(MakeDraft, MeasuresTheLongestLineOfEachCellAsTheCellShowsIt)
{
    const std::string values[] = {
        "",
        "a",
        std::string(63, 'x'),
        std::string(64, 'x'),
        std::string(65, 'x'),
        "ab\r\ncd",
        "abc\r\n",
        "\r\n\r\n",
        "x\ry",
        "a\rb\r\n\r",
        "\r",
        std::string(70, 'x') + "\r\ny",
        "y\r\n" + std::string(70, 'x'),
        "ab\ncde\n",
        "\x01\x98\x7F\r\n\xC0\xFF\xB9",
        "\r\r\n\r\r",
    };
    for (const std::size_t cellLimit : {std::size_t{0}, std::size_t{3}, std::size_t{66}}) {
        for (const std::string& value : values) {
            CollectedFile file{"in/\x01" + value + ".txt", "x.txt", {}, {}};
            file.read.found.set();
            file.read.passport.descr1 = value; // a memo
            file.read.passport.Title = value;  // a line
            file.read.passport.rsub1 = true;
            const RowOptions options{cellLimit, true, 0};
            RowDraft draft;
            MakeDraft(0, file, options, draft);
            std::vector<std::size_t> longest(kColumns, 0);
            FactsOf(draft, options, longest);
            for (std::size_t c = 0; c < kColumns; ++c) {
                if (c != kStatus) {
                    EXPECT_EQ(longest[c], std::min(LongestLine(draft.cells[c]), kMeasuredLength))
                        << ::testing::PrintToString(value) << " " << cellLimit << " " << c;
                }
            }
        }
    }
}

// Names are told eight bytes at a time while they hold only ASCII and Cyrillic letters: a fault, or
// a character that needs decoding, is found at every place in the word and across two words.
TEST(MakeDraft, NamesArePrintableWhereverTheirFaultStands)
{
    const struct {
        std::string_view fault;
        std::string_view shown;
    } cases[] = {
        {"\x01", "\uFFFD"},
        {"\x7F", "\uFFFD"},
        {"\x80", "\uFFFD"},
        {"\xD0", "\uFFFD"},
        {"\xD0"
         "a",
         "\uFFFD"
         "a"},
        {"\xC2\x9B", "\uFFFD"},
        {"\xD2\x80", "\xD2\x80"},
        {"…", "…"},
        {"ё", "ё"},
        {"", ""},
    };
    for (std::size_t ascii = 0; ascii < 16; ++ascii) {
        for (const auto& [fault, shown] : cases) {
            for (const std::string_view after : {"", "док", "x"}) {
                const std::string before = std::string(ascii, 'x') + "дом";
                CollectedFile file{
                    before + std::string(fault) + std::string(after), "x.txt", {}, {}};
                RowDraft draft;
                MakeDraft(0, file, {}, draft);
                EXPECT_EQ(draft.cells[0], before + std::string(shown) + std::string(after))
                    << ascii << " " << ::testing::PrintToString(fault) << " " << after;
            }
        }
    }
}

// A draft made for CSV gives the row that the writer makes of the plain draft's cells, byte for
// byte, whatever the fields hold: the quotes, line breaks and delimiters that make a field quoted,
// wherever they stand and in a field of several pieces; formulas after blanks; control bytes; and
// cells cut to a limit, where what made a field quoted may be cut off.
TEST(MakeDraft, CsvCellsAreTheRowThatTheWriterMakesOfThePlainCells)
{
    const std::string longField = std::string(1500, 'x') + "\"" + std::string(1500, '\xE0');
    const std::string values[] = {
        "",
        "plain",
        "a,b",
        "a;b",
        "\"quoted\"",
        "\"",
        "line\r\nline",
        "\r\n",
        "lone\rcr",
        "bare\nlf",
        "=1+1",
        "+1",
        "-1",
        "@A1",
        "\t=1",
        " =1",
        "\xA0=1",
        "\r\n=1",
        "\r\n\r\n-1,2",
        "\xA0",
        "'",
        "\x01\x98\x7F",
        "=\x01\"",
        "\xC0\xFF\xB9\x85\x96",
        std::string(40, ',') + "x",
        "x" + std::string(40, '"'),
        longField,
        std::string(2000, ';'),
    };
    for (const char delimiter : {',', ';'}) {
        for (const std::size_t cellLimit : {std::size_t{0}, std::size_t{4}, std::size_t{2100}}) {
            for (const std::string& value : values) {
                CollectedFile file{"in/" + value + ".txt", "x.txt", {}, {}};
                file.read.found.set();
                file.read.passport.ID = value;
                file.read.passport.descr1 = value;         // a memo
                file.read.passport.Title = "t" + value;    // a line
                file.read.passport.schemail = value + ","; // the last cell
                file.read.passport.rsub1 = true;
                RowDraft plain;
                MakeDraft(0, file, {cellLimit, false, 0}, plain);
                std::array<std::string_view, kColumns> views;
                ViewRow(ViewOf(plain), "status, \"st\"", views);
                std::string expected;
                sheet::AppendCsvRow(expected, views, delimiter);

                RowDraft csv;
                MakeDraft(0, file, {cellLimit, false, 0, delimiter}, csv);
                std::string row;
                AppendCsvDraftRow(ViewOf(csv), "status, \"st\"", delimiter, row);
                EXPECT_EQ(row, expected)
                    << ::testing::PrintToString(value) << " " << delimiter << " " << cellLimit;
                EXPECT_EQ(csv.cut, plain.cut);
                EXPECT_EQ(csv.replaced, plain.replaced);
                EXPECT_EQ(csv.cells[2], plain.cells[2]); // the identifier, of which statuses tell
            }
        }
    }
}

} // namespace
} // namespace passport::collect
