#include "tools/collect/sheet/csv.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheet {

namespace {

// The blanks that may stand before a formula's first character: a space, a tab, a line break, or
// one of Unicode's spaces (no-break, the typographic ones, the ideographic one) and the
// byte-order mark, in UTF-8.
constexpr std::string_view kBlanks[] = {" ",
                                        "\t",
                                        "\n",
                                        "\r",
                                        "\xC2\xA0",
                                        "\xE2\x80\x80",
                                        "\xE2\x80\x81",
                                        "\xE2\x80\x82",
                                        "\xE2\x80\x83",
                                        "\xE2\x80\x84",
                                        "\xE2\x80\x85",
                                        "\xE2\x80\x86",
                                        "\xE2\x80\x87",
                                        "\xE2\x80\x88",
                                        "\xE2\x80\x89",
                                        "\xE2\x80\x8A",
                                        "\xE2\x80\x8B",
                                        "\xE2\x80\xAF",
                                        "\xE2\x81\x9F",
                                        "\xE3\x80\x80",
                                        "\xEF\xBB\xBF"};

// What a byte may be to a cell's text, one bit each.
enum ByteClass : unsigned char {
    kFormulaStart = 1, // begins a formula
    kBlankStart = 2,   // begins a blank
    kQuoted = 4,       // makes the field quoted, beside the delimiter
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (const char c : kFormulaStarts)
        classes[static_cast<unsigned char>(c)] |= kFormulaStart;
    for (const std::string_view blank : kBlanks)
        classes[static_cast<unsigned char>(blank.front())] |= kBlankStart;
    for (const char c : std::string_view("\"\r\n"))
        classes[static_cast<unsigned char>(c)] |= kQuoted;
    return classes;
}();

unsigned char ClassOf(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)];
}

// The bytes of the blank at the front of `text`, 0 when it begins with none.
std::size_t LeadingBlank(std::string_view text)
{
    // Most cells begin with a letter or a digit, which no blank's first byte is.
    if (text.empty() || (ClassOf(text.front()) & kBlankStart) == 0)
        return 0;
    for (const std::string_view blank : kBlanks) {
        if (text.starts_with(blank))
            return blank.size();
    }
    return 0;
}

// Whether a spreadsheet would take the cell for a formula: it begins with a formula's first
// character, before or after blanks.
bool IsFormula(std::string_view field)
{
    for (;;) {
        if (field.empty())
            return false;
        if ((ClassOf(field.front()) & kFormulaStart) != 0)
            return true;
        const std::size_t blank = LeadingBlank(field);
        if (blank == 0)
            return false;
        field.remove_prefix(blank);
    }
}

// A byte of 0x80 where `word` has a zero byte, and 0 elsewhere: only a byte that is 0 keeps its
// high bit clear when 0x7F is added to its low bits and is not set itself.
std::uint64_t ZeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & kLow) + kLow) | word | kLow);
}

// Whether the field holds the delimiter, a quote or a line break: sixteen or eight bytes at a
// time, as most fields hold none of them.
bool NeedsQuotes(std::string_view field, char delimiter)
{
    std::size_t pos = 0;
#if defined(__SSE2__)
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i feeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    for (; pos + 16 <= field.size(); pos += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + pos));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, delimiters), _mm_cmpeq_epi8(bytes, quotes)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, feeds), _mm_cmpeq_epi8(bytes, returns)));
        if (_mm_movemask_epi8(found) != 0)
            return true;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    for (; pos + 8 <= field.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, field.data() + pos, sizeof word);
        if ((ZeroBytes(word ^ (kOnes * static_cast<unsigned char>(delimiter))) |
             ZeroBytes(word ^ (kOnes * '"')) | ZeroBytes(word ^ (kOnes * '\n')) |
             ZeroBytes(word ^ (kOnes * '\r'))) != 0)
            return true;
    }
    for (const char c : field.substr(pos)) {
        if ((ClassOf(c) & kQuoted) != 0 || c == delimiter)
            return true;
    }
    return false;
}

void AppendField(std::string& out, std::string_view field, char delimiter)
{
    const bool formula = IsFormula(field);
    if (!NeedsQuotes(field, delimiter)) {
        if (formula)
            out += '\'';
        out += field;
        return;
    }
    out += '"';
    if (formula)
        out += '\'';
    // Each quote doubled: the text between two of them goes in at once.
    for (std::size_t pos = 0;;) {
        const std::size_t quote = field.find('"', pos);
        if (quote == std::string_view::npos) {
            out += field.substr(pos);
            break;
        }
        out += field.substr(pos, quote + 1 - pos);
        out += '"';
        pos = quote + 1;
    }
    out += '"';
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::string> fields, char delimiter)
{
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    AppendCsvRow(out, views, delimiter);
}

void AppendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        AppendField(out, fields[i], delimiter);
    }
    out += "\r\n";
}

std::string CsvHeader(const std::vector<Column>& columns, char delimiter)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const Column& column : columns)
        header.push_back(column.title);
    AppendCsvRow(out, header, delimiter);
    return out;
}

} // namespace sheet
