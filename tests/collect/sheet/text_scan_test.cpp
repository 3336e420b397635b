// The scans that tell the bytes of a cell eight or sixteen at a time, at every length and place
// around the sizes of their words: each answers as a reading of one byte after the other would.
#include "tools/collect/sheet/csv.h"
#include "tools/collect/sheet/xlsx.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace sheet {
namespace {

// Texts of up to this many bytes cover the scans' words of 8 and 16 and two of each.
constexpr std::size_t kLongest = 40;
// Each text is scanned at this many places in a buffer, so that its words fall at every alignment.
constexpr std::size_t kShifts = 16;

// `text` seen at `shift` bytes into a buffer of its own, with bytes around it that would change
// any answer if a scan read them.
class Placed {
public:
    Placed(std::string_view text, std::size_t shift, char around)
        : buffer_(shift, around), size_(text.size())
    {
        buffer_ += text;
        buffer_.append(kShifts, around);
        shift_ = shift;
    }
    std::string_view view() const { return std::string_view(buffer_).substr(shift_, size_); }

private:
    std::string buffer_;
    std::size_t shift_;
    std::size_t size_;
};

TEST(TextScan, CountsCharactersAndLinesOfUtf8AtEveryLengthAndPlace)
{
    // One- to four-byte characters, a line feed among them.
    const std::string_view characters[] = {"a", "\xD0\xAF", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                           "\n"};
    for (std::size_t length = 0; length <= kLongest; ++length) {
        for (std::size_t k = 0; k < std::size(characters); ++k) {
            // `length` characters: the one of `k` at each place in turn, the others a cycle.
            for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
                std::string text;
                std::size_t count = 0;
                std::size_t longest = 0;
                std::size_t line = 0;
                for (std::size_t i = 0; i < length; ++i) {
                    const std::string_view c =
                        i == at ? characters[k] : characters[(i + k) % 4]; // no LF but at `at`
                    text += c;
                    ++count;
                    line = c == "\n" ? 0 : line + 1;
                    longest = std::max(longest, line);
                }
                for (std::size_t shift = 0; shift < kShifts; ++shift) {
                    // Continuation bytes and line feeds around it, which no count may take.
                    const Placed placed(text, shift, '\x80');
                    const Placed fed(text, shift, '\n');
                    EXPECT_EQ(Utf8Characters(placed.view()), count) << text << " at " << shift;
                    EXPECT_EQ(LongestLine(placed.view()), longest) << text << " at " << shift;
                    EXPECT_EQ(LongestLine(fed.view()), longest) << text << " at " << shift;
                }
            }
        }
    }
}

const std::vector<Column> kOneColumn{{"A", false}};

// The text of a cell of `text` as the sheet's XML holds it.
std::string CellXml(std::string_view text)
{
    std::string row;
    const std::string_view cells[] = {text};
    AppendXlsxRow(row, 1, cells, kOneColumn, 0);
    const std::size_t start = row.find('>', row.find("<t")) + 1; // <t> or <t xml:space=...>
    const std::size_t end = row.rfind("</t></is>");
    return row.substr(start, end - start);
}

// A byte that a cell's text escapes, or one that it keeps, at every place of plain texts of every
// length: only that byte's escape differs, and the count of what the row takes is the same as
// what it writes.
TEST(TextScan, FindsTheBytesThatACellEscapesAtEveryLengthAndPlace)
{
    const std::pair<std::string_view, std::string_view> bytes[] = {
        {"\x01", "_x0001_"}, {"\x1F", "_x001F_"},
        {"\x08", "_x0008_"}, {"\r", "&#13;"},
        {"&", "&amp;"},      {"<", "&lt;"},
        {">", "&gt;"},       {"_x0041_", "_x005F_x0041_"},
        {"\t", "\t"},        {"\n", "\n"},
        {" ", " "},          {"\x7F", "\x7F"},
        {"_", "_"},          {"\xD0\xAF", "\xD0\xAF"},
        {"\x21", "\x21"},    {"\x1F", "_x001F_"},
    };
    for (std::size_t length = 1; length <= kLongest; ++length) {
        for (const auto& [byte, escaped] : bytes) {
            for (std::size_t at = 0; at < length; ++at) {
                const std::string text =
                    "a" + std::string(at, 'b') + std::string(byte) + std::string(length - at, 'c');
                const std::string xml = "a" + std::string(at, 'b') + std::string(escaped) +
                                        std::string(length - at, 'c');
                for (std::size_t shift = 0; shift < kShifts; shift += 3) {
                    // Bytes that would be escaped around it.
                    const Placed placed(text, shift, '<');
                    EXPECT_EQ(CellXml(placed.view()), xml) << length << " " << at << " " << shift;
                    const std::string_view cells[] = {placed.view()};
                    std::string row;
                    AppendXlsxRow(row, 1, cells, kOneColumn, 0);
                    EXPECT_EQ(XlsxTextGrowth(placed.view()), xml.size() - text.size());
                    EXPECT_LE(row.size(), XlsxRowBytes(1, cells, kOneColumn));
                }
            }
        }
    }
}

// A byte that makes a CSV field quoted, or one that does not, at every place of fields of every
// length, among other fields: each field is written as it is on its own.
TEST(TextScan, FindsTheBytesThatQuoteACsvFieldAtEveryLengthAndPlace)
{
    const std::string_view bytes[] = {",", ";", "\"", "\n", "\r", "a", "\xD0\xAF", "'", "\t"};
    for (const char delimiter : {',', ';'}) {
        for (std::size_t length = 0; length <= kLongest; ++length) {
            for (const std::string_view byte : bytes) {
                for (std::size_t at = 0; at <= length; ++at) {
                    const std::string text =
                        std::string(at, 'x') + std::string(byte) + std::string(length - at, 'y');
                    const bool quoted = byte == "," ? delimiter == ','
                                        : byte == ";"
                                            ? delimiter == ';'
                                            : byte == "\"" || byte == "\n" || byte == "\r";
                    std::string field = text;
                    if (byte == "\"")
                        field.insert(at, "\"");
                    if (at == 0 && (byte == "\t" || byte == "\r"))
                        field.insert(0, "'"); // a formula's first character
                    if (quoted)
                        field = "\"" + field + "\"";
                    for (std::size_t shift = 0; shift < kShifts; shift += 5) {
                        // The delimiter and quotes around it, which no scan may take.
                        const Placed placed(text, shift, '"');
                        const std::string_view fields[] = {"=1", placed.view(), ""};
                        std::string csv;
                        AppendCsvRow(csv, fields, delimiter);
                        EXPECT_EQ(csv, "'=1" + std::string(1, delimiter) + field +
                                           std::string(1, delimiter) + "\r\n")
                            << text << " with " << delimiter << " at " << shift;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace sheet
