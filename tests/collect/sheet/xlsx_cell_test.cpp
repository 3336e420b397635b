// A cell's text in the sheet's XML: markup escaped, control characters as _xHHHH_, and text that
// reads like such an escape escaped in turn, so that a spreadsheet program, which decodes every
// _xHHHH_, shows exactly the text that was written.
#include "tools/collect/sheet/xlsx.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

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

} // namespace
} // namespace sheet
