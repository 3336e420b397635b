#include "tools/collect/sheet/csv.h"

#include <gtest/gtest.h>

namespace sheet {
namespace {

// The CSV row of one cell.
std::string CellAsCsv(const std::string& cell, char delimiter)
{
    std::string csv;
    AppendCsvRow(csv, std::vector{cell}, delimiter);
    return csv;
}

TEST(FormatCsv, NeutralisesFormulasAndQuotesForTheDelimiter)
{
    struct Case {
        std::string cell;
        char delimiter;
        std::string csv;
    };
    const Case cases[] = {
        {"=1+1", ',', "'=1+1\r\n"},
        {"+SUM(A1)", ',', "'+SUM(A1)\r\n"},
        {"-2+3", ',', "'-2+3\r\n"},
        {"@SUM(A1)", ',', "'@SUM(A1)\r\n"},
        {"\tx", ',', "'\tx\r\n"},
        {"\rx", ',', "\"'\rx\"\r\n"},
        {"=HYPERLINK(\"http://a/\",\"b\")", ',',
         "\"'=HYPERLINK(\"\"http://a/\"\",\"\"b\"\")\"\r\n"},
        {"a=b", ',', "a=b\r\n"},
        {"", ',', "\r\n"},
        // Blanks before a formula, which a spreadsheet that trims cells takes away.
        {" =1+1", ',', "' =1+1\r\n"},
        {"\u00A0=1+1", ',', "'\u00A0=1+1\r\n"},
        {"  +1+1", ',', "'  +1+1\r\n"},
        {" \t\u3000\u2007\uFEFF@A1", ',', "' \t\u3000\u2007\uFEFF@A1\r\n"},
        {"\n -1", ',', "\"'\n -1\"\r\n"},
        {" x=1", ',', " x=1\r\n"},
        {"\u00A0", ',', "\u00A0\r\n"},
        {"\u00A1=1", ',', "\u00A1=1\r\n"},
        {"a,b", ',', "\"a,b\"\r\n"},
        {"a,b", ';', "a,b\r\n"},
        {"a;b", ';', "\"a;b\"\r\n"},
        {"a;b", ',', "a;b\r\n"},
        {"-1;2", ';', "\"'-1;2\"\r\n"},
        {"line\nline", ';', "\"line\nline\"\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellAsCsv(c.cell, c.delimiter), c.csv) << c.cell << " with " << c.delimiter;
}

// A long cell is quoted for one such byte wherever it stands in it, and only for such a byte.
TEST(FormatCsv, QuotesALongCellForOneByteAnywhere)
{
    const std::string letters = "абвгдежзийклмнопрстуфхцчшщъыьэюя"; // 64 bytes, none of them ASCII
    for (const auto& [byte, delimiter] :
         {std::pair{',', ','}, {'"', ','}, {'\n', ','}, {'\r', ';'}, {';', ';'}}) {
        for (std::size_t at = 0; at < letters.size(); ++at) {
            std::string cell = letters;
            cell[at] = byte;
            EXPECT_EQ(CellAsCsv(cell, delimiter).front(), '"') << int(byte) << " at " << at;
        }
    }
    EXPECT_EQ(CellAsCsv(letters + ";", ','), letters + ";\r\n");
    EXPECT_EQ(CellAsCsv(letters + ",", ';'), letters + ",\r\n");
}

TEST(FormatCsv, SeparatesCellsByTheDelimiter)
{
    const std::vector<Column> columns{{"A", false}, {"B", false}};
    const std::vector<std::string> row{"1", "2"};
    std::string csv = CsvHeader(columns);
    AppendCsvRow(csv, row);
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "A,B\r\n1,2\r\n");
    csv = CsvHeader(columns, ';');
    AppendCsvRow(csv, row, ';');
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "A;B\r\n1;2\r\n");
}

// A field escaped where it lies, as the drafts of a CSV table are, is what a row makes of it,
// whatever stands before it.
TEST(FormatCsv, FieldEscapedInPlaceIsWhatTheRowMakesOfIt)
{
    const std::string fields[] = {
        "",
        "x",
        "a,b",
        "a;b",
        "\"",
        "\"\"x\"",
        "=1",
        "=\"1\"",
        " \u00A0-1,2",
        "l\r\nl",
        "\r",
        "'a,b",
        std::string(100, '"'),
        std::string(3000, 'x') + "\"",
    };
    for (const char delimiter : {',', ';'}) {
        for (const std::string& field : fields) {
            for (const std::string before : {"", "head,"}) {
                std::string text = before + field;
                EscapeCsvField(text, before.size(), NeedsCsvQuotes(field, delimiter),
                               IsCsvFormula(field));
                std::string row = CellAsCsv(field, delimiter);
                row.resize(row.size() - 2); // the line end
                EXPECT_EQ(text, before + row) << field << " with " << delimiter;
            }
        }
    }
}

// Most fields are told no formula by their first byte alone: whatever follows it, the answer is
// the one that the whole test gives.
TEST(FormatCsv, FormulaToldByTheFirstByteAsByTheWholeTest)
{
    for (int first = 0; first < 256; ++first) {
        for (const std::string_view rest :
             {"", "=", "x", "\xA0=", "\xA0", "\x80\x80=", "\x80\x80", "\xBB\xBF=", "\xBF\xBD="}) {
            const std::string field = static_cast<char>(first) + std::string(rest);
            EXPECT_EQ(IsCsvFormula(field), detail::IsFormula(field))
                << ::testing::PrintToString(field);
        }
    }
}

// A row whose last fields are ready is the one whose fields are all given.
TEST(FormatCsv, RowWithReadyFieldsIsTheRowOfAllOfThem)
{
    const std::vector<std::string_view> all{"a,b", "=1", "c", "\"d\""};
    std::string whole;
    AppendCsvRow(whole, all, ',');
    std::string rest;
    AppendCsvRow(rest, std::span(all).subspan(2), ',');
    rest.resize(rest.size() - 2);
    std::string ready = "x";
    AppendCsvRow(ready, std::span(all).first(2), ',', "," + rest);
    EXPECT_EQ(ready, "x" + whole);
}

} // namespace
} // namespace sheet
