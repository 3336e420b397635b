#include "tools/collect/sheet/csv.h"

#include "tools/collect/sheet/words.h"

#include <algorithm>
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
    for (std::size_t byte = 0; byte < classes.size(); ++byte) {
        if (ForcesCsvQuotes(static_cast<char>(byte)))
            classes[byte] |= kQuoted;
    }
    return classes;
}();

unsigned char ClassOf(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)];
}

// Whether `c` makes a field quoted with `delimiter`.
bool MakesQuoted(char c, char delimiter)
{
    return (ClassOf(c) & kQuoted) != 0 || c == delimiter;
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

// A byte of 0x80 where `word` has the delimiter, a quote or a line break.
std::uint64_t QuotedBytes(std::uint64_t word, char delimiter)
{
    using words::BytesOf;
    return BytesOf(word, static_cast<unsigned char>(delimiter)) | BytesOf(word, '"') |
           BytesOf(word, '\n') | BytesOf(word, '\r');
}

// Copies `field` to `to` and says whether it holds none of the delimiter, a quote or a line
// break, the bytes that make a field quoted: sixteen or eight bytes at a time, the last of them
// read again where they overlap the ones before, so that no byte past the field is read or
// written. Most fields hold none of them, and are then where they belong.
bool CopyPlain(char* to, std::string_view field, char delimiter)
{
    const char* from = field.data();
    const std::size_t size = field.size();
    if (size < 8) {
        bool plain = true;
        for (std::size_t i = 0; i < size; ++i) {
            to[i] = from[i];
            plain &= !MakesQuoted(from[i], delimiter);
        }
        return plain;
    }
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i delimiters = _mm_set1_epi8(delimiter);
        const __m128i quotes = _mm_set1_epi8('"');
        const __m128i feeds = _mm_set1_epi8('\n');
        const __m128i returns = _mm_set1_epi8('\r');
        const auto copy = [&](std::size_t pos) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + pos));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + pos), bytes);
            const __m128i found = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, delimiters), _mm_cmpeq_epi8(bytes, quotes)),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, feeds), _mm_cmpeq_epi8(bytes, returns)));
            return _mm_movemask_epi8(found) == 0;
        };
        for (std::size_t pos = 0; pos + 16 < size; pos += 16) {
            if (!copy(pos))
                return false;
        }
        return copy(size - 16);
    }
#endif
    const auto copy = [&](std::size_t pos) {
        const std::uint64_t word = words::Load(from + pos);
        std::memcpy(to + pos, &word, sizeof word);
        return QuotedBytes(word, delimiter) == 0;
    };
    for (std::size_t pos = 0; pos + 8 < size; pos += 8) {
        if (!copy(pos))
            return false;
    }
    return copy(size - 8);
}

// Writes `field` at `to` between quotes, each quote in it doubled, after an apostrophe for a
// formula, in room for twice its bytes and three more; returns the bytes written.
std::size_t PutQuoted(char* to, std::string_view field, bool formula)
{
    char* const start = to;
    *to++ = '"';
    if (formula)
        *to++ = '\'';
    // The text between two quotes goes in at once.
    for (std::size_t pos = 0;;) {
        const std::size_t quote = field.find('"', pos);
        const std::size_t end = quote == std::string_view::npos ? field.size() : quote + 1;
        std::memcpy(to, field.data() + pos, end - pos);
        to += end - pos;
        if (quote == std::string_view::npos)
            break;
        *to++ = '"';
        pos = end;
    }
    *to++ = '"';
    return static_cast<std::size_t>(to - start);
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::string> fields, char delimiter)
{
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    AppendCsvRow(out, views, delimiter);
}

void AppendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter)
{
    AppendCsvRow(out, fields, delimiter, {});
}

void AppendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter,
                  std::string_view rest)
{
    // Room for the row as most rows are, asked for once, so that its fields are written with no
    // call and no check of their own: a field, an apostrophe before it and the delimiter after.
    // A field that must be quoted takes as much again at most, and asks for it.
    std::size_t room = 2 + rest.size();
    for (const std::string_view field : fields)
        room += field.size() + 2;
    std::size_t at = out.size();
    out.resize(at + room);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out[at++] = delimiter;
        const std::string_view field = fields[i];
        const bool formula = IsFormula(field);
        if (formula)
            out[at] = '\'';
        if (CopyPlain(out.data() + at + (formula ? 1 : 0), field, delimiter)) {
            at += field.size() + (formula ? 1 : 0);
            continue;
        }
        out.resize(out.size() + field.size() + 2);
        at += PutQuoted(out.data() + at, field, formula);
    }
    if (!rest.empty()) {
        std::memcpy(out.data() + at, rest.data(), rest.size());
        at += rest.size();
    }
    out[at++] = '\r';
    out[at++] = '\n';
    out.resize(at);
}

bool detail::IsFormula(std::string_view field)
{
    return sheet::IsFormula(field);
}

bool NeedsCsvQuotes(std::string_view field, char delimiter)
{
    return std::ranges::any_of(field, [delimiter](char c) { return MakesQuoted(c, delimiter); });
}

void EscapeCsvField(std::string& text, std::size_t start, bool quoted, bool formula)
{
    if (!quoted) {
        if (formula)
            text.insert(start, 1, '\'');
        return;
    }
    // Quoted from a copy into the room that the quotes take at most, as a row's fields are.
    thread_local std::string field;
    field.assign(text, start);
    text.resize(start + 2 * field.size() + 3);
    text.resize(start + PutQuoted(text.data() + start, field, formula));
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
