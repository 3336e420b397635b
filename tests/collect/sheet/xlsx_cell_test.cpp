// A cell's text in the sheet's XML: markup escaped, control characters as _xHHHH_, and text that
// reads like such an escape escaped in turn, so that a spreadsheet program, which decodes every
// _xHHHH_, shows exactly the text that was written.
#include "tools/collect/sheet/xlsx.h"

#include <cctype>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {
namespace {

const std::vector<Column> kOneColumn{{"A", false}};

// The XML of a cell of `text` in the first row below the header.
std::string CellXml(const std::string& text)
{
    std::string row;
    AppendXlsxRow(row, 1, {text}, kOneColumn, 0);
    const std::string open = "<is><t>";
    const std::size_t start = row.find(open);
    const std::size_t end = row.rfind("</t></is>");
    if (start == std::string::npos || end == std::string::npos)
        return "not a cell: " + row;
    return row.substr(start + open.size(), end - start - open.size());
}

// The text that a spreadsheet program reads from a cell's XML: entities, the reference of CR and
// every _xHHHH_ decoded, the characters here all below U+0080.
std::string AsRead(const std::string& xml)
{
    std::string text;
    for (std::size_t i = 0; i < xml.size();) {
        const auto hex = [&](std::size_t at) {
            return std::isxdigit(static_cast<unsigned char>(xml[at])) != 0;
        };
        if (xml.compare(i, 2, "_x") == 0 && i + 7 <= xml.size() && xml[i + 6] == '_' &&
            hex(i + 2) && hex(i + 3) && hex(i + 4) && hex(i + 5)) {
            text += static_cast<char>(std::stoi(xml.substr(i + 2, 4), nullptr, 16));
            i += 7;
        } else if (xml[i] == '&') {
            const std::size_t semicolon = xml.find(';', i);
            const std::string entity = xml.substr(i, semicolon - i + 1);
            text += entity == "&amp;"   ? '&'
                    : entity == "&lt;"  ? '<'
                    : entity == "&#13;" ? '\r'
                                        : '>';
            i = semicolon + 1;
        } else {
            text += xml[i++];
        }
    }
    return text;
}

// `part` `count` times.
std::string Repeated(std::string_view part, std::size_t count)
{
    std::string text;
    for (std::size_t k = 0; k < count; ++k)
        text += part;
    return text;
}

TEST(XlsxCell, EscapesWhatASpreadsheetWouldDecodeAndReadsBackAsWritten)
{
    const std::pair<std::string, std::string> cases[] = {
        {"_x0041_", "_x005F_x0041_"},
        {"a_x00ff_b", "a_x005F_x00ff_b"}, // hex digits in either case
        {"__x0041__", "__x005F_x0041__"},
        {"_x0041_x0042_", "_x005F_x0041_x005F_x0042_"}, // escapes that share an underscore
        {"_x005F_", "_x005F_x005F_"},
        {"_x004G_", "_x004G_"}, // not hex
        {"_x41_", "_x41_"},     // too short
        {"_x0041", "_x0041"},   // not closed
        {"_X0041_", "_X0041_"}, // a capital X is no escape
        {"x_", "x_"},
        {"\x01", "_x0001_"},
        {"a\rb", "a&#13;b"}, // a reference, which every reader of XML decodes
        {"\x1f", "_x001F_"},
        {"a\tb\nc", "a\tb\nc"},
        {"&<>\"'", "&amp;&lt;&gt;\"'"},
        {"Ёлка", "Ёлка"},
        // Text that grows sevenfold, far past the room that its cell is given at first.
        {std::string(5000, '\x01'), Repeated("_x0001_", 5000)},
        {Repeated("a<\r_x0041_", 900), Repeated("a&lt;&#13;_x005F_x0041_", 900)},
    };
    for (const auto& [text, xml] : cases) {
        EXPECT_EQ(CellXml(text), xml) << text;
        EXPECT_EQ(AsRead(CellXml(text)), text) << text;
    }
}

// A row's cells mostly stand one after the other in one buffer, and the writer scans as many of
// them at once as follow each other: the row's XML, its measure and its height are the same as
// those of the same cells each in a string of its own, wherever the bytes that escape or break a
// line stand, whichever cells are empty, and whichever cell stands apart from the others.
TEST(XlsxCell, RowIsTheSameWhetherItsCellsShareOneBufferOrNot)
{
    const std::string_view pieces[] = {
        "Значение",
        "a",
        "0123456789abcdefghij",
        " ",
        "&",
        "<",
        ">",
        "_x0041_",
        "_",
        "\r",
        "\x01",
        "\n",
        "\t",
        "Ёлка\nи ель",
        "",
        "",
        "длинная строка, что не уместится в узком столбце и будет перенесена"};
    std::vector<Column> columns;
    std::vector<double> widths;
    for (std::size_t c = 0; c < 12; ++c) {
        columns.push_back({"C" + std::to_string(c), c % 3 == 1});
        widths.push_back(c % 4 == 0 ? 8 : 8 + 4.0 * static_cast<double>(c));
    }
    std::mt19937 random(20261226);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> own(random() % (columns.size() + 1));
        std::string buffer;
        for (std::string& cell : own) {
            for (std::size_t k = random() % 5; k > 0; --k)
                cell += pieces[random() % std::size(pieces)];
            buffer += cell;
        }
        // The same cells as views of one buffer, but for one that stands apart, as a row's
        // status does.
        const std::size_t apart = own.empty() ? 0 : random() % own.size();
        std::vector<std::string_view> shared;
        for (std::size_t c = 0, at = 0; c < own.size(); at += own[c].size(), ++c)
            shared.push_back(c == apart ? std::string_view(own[c])
                                        : std::string_view(buffer).substr(at, own[c].size()));

        const std::size_t row = 1 + random() % 1048575;
        const double height = RowHeight(own, columns, widths);
        EXPECT_EQ(RowHeight(shared, columns, widths), height) << "round " << round;
        std::string ownXml = "<row>";
        AppendXlsxRow(ownXml, row, own, columns, height);
        std::string sharedXml = "<row>";
        AppendXlsxRow(sharedXml, row, shared, columns, height);
        EXPECT_EQ(sharedXml, ownXml) << "round " << round;
        // The measure is what the row takes at the tallest height.
        std::string tallest;
        AppendXlsxRow(tallest, row, own, columns, 409);
        EXPECT_EQ(XlsxRowBytes(row, shared, columns), tallest.size()) << "round " << round;
        const std::vector<std::string_view> ownViews(own.begin(), own.end());
        EXPECT_EQ(XlsxRowBytes(row, ownViews, columns), tallest.size()) << "round " << round;
    }
}

// A row is as tall as the most lines of its cells: those that its line feeds break, and in a
// wrapped column those that a line longer than the column breaks, counted in characters, not in
// bytes. A line exactly as long as fits (the width less two) stays one.
TEST(XlsxCell, RowIsAsTallAsTheLinesOfItsTallestCell)
{
    const std::vector<Column> columns{{"plain", false}, {"wrapped", true}};
    const std::vector<double> widths{12, 12}; // 10 characters fit
    const std::string ten(10, 'a');
    std::string tenCyrillic;
    for (int k = 0; k < 10; ++k)
        tenCyrillic += "ё";
    struct Case {
        std::vector<std::string> cells;
        double height;
    };
    const Case cases[] = {
        {{}, 0},
        {{ten + ten}, 0}, // a plain column does not wrap
        {{"a\nb"}, 30},
        {{"a\nb\nc\n"}, 60}, // the empty line after the last line feed counts
        {{"", ten}, 0},
        {{"", ten + "a"}, 30},
        {{"", tenCyrillic}, 0}, // twenty bytes, ten characters
        {{"", tenCyrillic + "ё"}, 30},
        {{"", ten + "\n" + ten}, 30},
        {{"a\nb", ten + "a"}, 30},
        {{"a\nb\nc", ten + "a"}, 45},
        {{"", std::string(2000, '\n')}, 409}, // no taller than a row may be
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowHeight(c.cells, columns, widths), c.height) << testing::PrintToString(c.cells);
        // The same cells in one buffer, as a row's cells mostly are.
        const std::string buffer =
            c.cells.empty() ? "" : c.cells[0] + (c.cells.size() > 1 ? c.cells[1] : "");
        std::vector<std::string_view> shared;
        for (std::size_t k = 0, at = 0; k < c.cells.size(); at += c.cells[k++].size())
            shared.push_back(std::string_view(buffer).substr(at, c.cells[k].size()));
        EXPECT_EQ(RowHeight(shared, columns, widths), c.height) << testing::PrintToString(c.cells);
    }
}

} // namespace
} // namespace sheet
