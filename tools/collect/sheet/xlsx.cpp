#include "tools/collect/sheet/xlsx.h"

#include "tools/collect/sheet/error.h"
#include "tools/collect/sheet/parts.h"
#include "tools/collect/sheet/words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheet {

namespace {

constexpr double kLineHeight = 15;    // points, a line of the default 11-point font
constexpr double kMaxRowHeight = 409; // the most that a spreadsheet row may be
constexpr std::size_t kMaxSheetName = 31;

// The cell formats of styles.xml, by their places in it. The first, which a cell that names none
// takes, is the plain one too, so that most cells need not name it.
constexpr std::string_view kHeaderStyle = "1";
constexpr std::string_view kPlainStyle = "2";
constexpr std::string_view kWrappedStyle = "3";

// The characters of a line that fits in a cell `width` characters wide, unwrapped: a line as
// long as the column is wide fits, as it does in a column sized by its longest line.
std::size_t Fits(double width)
{
    return static_cast<std::size_t>(std::max(1.0, width - 2));
}

// The lines that `text` takes in a cell `width` characters wide.
std::size_t LineCount(std::string_view text, double width, bool wrapped)
{
    // A longer line than fits wraps at blanks, which leaves each line shorter than the column:
    // count a little more for it.
    const std::size_t fits = Fits(width);
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // A line of no more bytes than fit has no more characters either.
        const std::size_t characters =
            wrapped && end - pos > fits ? Utf8Characters(text.substr(pos, end - pos)) : 0;
        if (characters <= fits) {
            ++lines;
        } else {
            const auto perLine =
                static_cast<std::size_t>(std::max(1.0, std::floor((width - 2) * 0.85)));
            lines += (characters + perLine - 1) / perLine;
        }
        pos = end + 1;
    }
    return lines;
}

// A number as the XML of a workbook writes it: the shortest that reads back the same, for the
// widths and heights here.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.16G", value);
    return text;
}

// "A" to "Z", "AA" and on, in `name`.
std::string_view ColumnName(std::span<char, 8> name, std::size_t column)
{
    std::size_t first = name.size();
    for (std::size_t n = column + 1; n > 0 && first > 0; n = (n - 1) / 26)
        name[--first] = static_cast<char>('A' + (n - 1) % 26);
    return {name.data() + first, name.size() - first};
}

std::string ColumnName(std::size_t column)
{
    char name[8];
    return std::string(ColumnName(name, column));
}

// Whether `text` holds _xHHHH_ at `at`, which spreadsheet programs read as the character HHHH.
bool IsCharacterEscape(std::string_view text, std::size_t at)
{
    if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return false;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// What markup writes for `c` in text, or nothing when `c` stands for itself.
std::string_view Entity(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return {};
    }
}

// The bytes that a cell's text cannot hold as they stand: markup, the control characters that
// XML cannot carry or a reader would not keep, and an underscore, which may begin what reads like
// a character escape. Every other byte, most of them, is copied as it is.
constexpr std::array<bool, 256> kNotPlain = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 0x20; ++c)
        table[c] = c != '\t' && c != '\n';
    for (const char c : {'&', '<', '>', '_'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// A byte of 0x80 where `word` has a byte that kNotPlain marks, and 0 elsewhere.
std::uint64_t NotPlainBytes(std::uint64_t word)
{
    using words::BytesOf;
    return (words::BytesBelow(word, 0x20) & ~BytesOf(word, '\t') & ~BytesOf(word, '\n')) |
           BytesOf(word, '&') | BytesOf(word, '<') | BytesOf(word, '>') | BytesOf(word, '_');
}

// The first byte of `text` from `from` on that kNotPlain marks, or its size: sixteen or eight
// bytes at a time, as most of a cell's bytes are plain, the last of them read where they overlap
// the ones before so that no byte is left to be told on its own but in a text of under 8.
std::size_t NextNotPlain(std::string_view text, std::size_t from)
{
    const std::size_t size = text.size();
    if (from >= size)
        return size;
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i controls = _mm_set1_epi8(0x1F);
        const __m128i tabs = _mm_set1_epi8('\t');
        const __m128i feeds = _mm_set1_epi8('\n');
        const __m128i ampersands = _mm_set1_epi8('&');
        const __m128i opens = _mm_set1_epi8('<');
        const __m128i closes = _mm_set1_epi8('>');
        const __m128i underscores = _mm_set1_epi8('_');
        for (;; from += 16) {
            const std::size_t at = std::min(from, size - 16);
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            // At most 0x1F, as unsigned bytes, but a tab or a line feed.
            const __m128i control =
                _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(b, tabs), _mm_cmpeq_epi8(b, feeds)),
                                 _mm_cmpeq_epi8(_mm_min_epu8(b, controls), b));
            const __m128i marked = _mm_or_si128(
                control,
                _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(b, ampersands), _mm_cmpeq_epi8(b, opens)),
                    _mm_or_si128(_mm_cmpeq_epi8(b, closes), _mm_cmpeq_epi8(b, underscores))));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(marked)) &
                                  (~0u << (from - at)); // not the bytes told before
            if (mask != 0)
                return at + static_cast<std::size_t>(std::countr_zero(mask));
            if (at == size - 16)
                return size;
        }
    }
#endif
    if (size >= 8) {
        for (;; from += 8) {
            const std::size_t at = std::min(from, size - 8);
            const std::uint64_t marks =
                NotPlainBytes(words::Load(text.data() + at)) & words::BytesFrom(from - at);
            if (marks != 0)
                return at + words::FirstMark(marks);
            if (at == size - 8)
                return size;
        }
    }
    while (from < size && !kNotPlain[static_cast<unsigned char>(text[from])])
        ++from;
    return from;
}

// The first byte of `text` that a cell cannot hold as it stands, or its size.
std::size_t FirstNotPlain(std::string_view text)
{
    return NextNotPlain(text, 0);
}

// The first line feed of `text`, or its size.
std::size_t FirstLineFeed(std::string_view text)
{
    const void* feed = text.empty() ? nullptr : std::memchr(text.data(), '\n', text.size());
    return feed == nullptr ? text.size()
                           : static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
}

// The cells of a row asked in turn whether they hold none of the bytes that `First` finds. A
// row's cells mostly stand one after the other in one buffer: one scan then runs over as many of
// them as follow each other, up to the first byte found, so that a row of many short cells costs
// a few scans rather than one a cell.
template <std::size_t (*First)(std::string_view)> class RowScan {
public:
    explicit RowScan(Cells cells) : cells_(cells) {}

    // For cell `c`: the cells are asked in order.
    bool clear(std::size_t c)
    {
        const std::string_view text = cells_[c];
        const std::uintptr_t begin = Address(text.data());
        if (begin >= from_ && begin + text.size() <= to_)
            return true;
        // Where the cells that follow this one in memory end, unless it is known already.
        if (c >= runEnd_) {
            runAt_ = begin + text.size();
            for (runEnd_ = c + 1;
                 runEnd_ < cells_.size() && Address(cells_[runEnd_].data()) == runAt_; ++runEnd_)
                runAt_ += cells_[runEnd_].size();
        }
        from_ = begin;
        to_ = begin + First(std::string_view(text.data(), runAt_ - begin));
        return begin + text.size() <= to_;
    }

private:
    static std::uintptr_t Address(const char* at) { return reinterpret_cast<std::uintptr_t>(at); }

    Cells cells_;
    // Bytes known to hold none of those sought.
    std::uintptr_t from_ = 0;
    std::uintptr_t to_ = 0;
    // The cells before `runEnd_` follow each other in memory up to `runAt_`.
    std::size_t runEnd_ = 0;
    std::uintptr_t runAt_ = 0;
};

// The text of a cell as the sheet holds it: a carriage return as a character reference, the other
// control characters, which XML cannot carry at all, as _xHHHH_, the way spreadsheet programs
// read them, and markup escaped. Text that reads like such an escape already has its underscore
// escaped in turn, so that it shows as written. `Out` appends, or only counts what it would; it
// has room for the text as it stands, and is asked for more before each escape.
template <class Out> void PutCellText(Out& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    constexpr std::size_t kAfterText = std::string_view("</t></is></c></row>").size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t plain = 0;
    for (std::size_t i = 0;; ++i) {
        i = NextNotPlain(text, i);
        if (i == text.size())
            break;
        const unsigned char c = bytes[i];
        if (c == '_' && !IsCharacterEscape(text, i))
            continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        out.reserve(7 + text.size() - plain + kAfterText);
        if (c == '_') {
            out.append("_x005F_");
        } else if (const std::string_view entity = Entity(static_cast<char>(c)); !entity.empty()) {
            out.append(entity);
        } else if (c == '\r') {
            // Every reader of XML decodes a character reference, and keeps a CR that stands so,
            // where readers of workbooks that are no spreadsheet programs show _x000D_ as written.
            out.append("&#13;");
        } else {
            const char escape[] = {'_', 'x', '0', '0', kHex[c >> 4], kHex[c & 0xF], '_'};
            out.append(std::string_view(escape, sizeof escape));
        }
    }
    out.append(text.substr(plain));
}

// Appends to a text in place, in room that it is asked for before, so that a row's many small
// parts cost a copy each and no call. The text is cut to what was written when it goes.
class Appender {
public:
    explicit Appender(std::string& text) : text_(text), used_(text.size()) {}
    ~Appender() { text_.resize(used_); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    void reserve(std::size_t bytes)
    {
        // A little more than asked, as a row asks for room cell by cell; the text's capacity
        // grows in steps that double.
        constexpr std::size_t kStep = 4096;
        if (text_.size() - used_ < bytes)
            text_.resize(used_ + std::max(bytes, kStep));
    }
    void append(std::string_view part)
    {
        assert(part.size() <= text_.size() - used_ && "room asked for before");
        std::memcpy(text_.data() + used_, part.data(), part.size());
        used_ += part.size();
    }

private:
    std::string& text_;
    std::size_t used_;
};

struct Counter {
    std::uint64_t bytes = 0;
    void reserve(std::size_t) {}
    void append(std::string_view part) { bytes += part.size(); }
};

constexpr std::array<bool, 256> kBlanks = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\n', '\r'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsBlank(char c)
{
    return kBlanks[static_cast<unsigned char>(c)];
}

// The time as the book's properties write it, in UTC: 2025-12-22T10:00:00Z.
std::string CreatedTime(std::time_t created)
{
    using namespace std::chrono;
    const sys_seconds time{seconds{created}};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[48];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int{date.year()},
        unsigned{date.month()}, unsigned{date.day()}, static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

// `part` with each @NAME@ in it replaced by the value of NAME.
std::string Fill(std::string_view part,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t open = part.find('@', at);
        if (open == std::string_view::npos) {
            out.append(part.substr(at));
            return out;
        }
        const std::size_t close = part.find('@', open + 1);
        const std::string_view name = part.substr(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto& entry) { return entry.first == name; });
        if (close == std::string_view::npos || value == values.end())
            throw std::logic_error("a workbook part names a value it is not given");
        out.append(part.substr(at, open - at));
        out.append(value->second);
        at = close + 1;
    }
}

// Markup escaped, for the sheet's name in an attribute or an element.
std::string XmlText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const std::string_view entity = c == '"' ? "&quot;" : Entity(c);
        if (entity.empty())
            out += c;
        else
            out += entity;
    }
    return out;
}

std::string CheckedSheetName(std::string_view name)
{
    if (name.empty() || Utf8Characters(name) > kMaxSheetName ||
        name.find_first_of("[]:*?/\\") != std::string_view::npos || name.front() == '\'' ||
        name.back() == '\'')
        throw std::invalid_argument("not a name that a sheet may have");
    return std::string(name);
}

// The width of a column as the sheet stores it, for a width of at least one character: in
// characters of the default font's digits with the cell's padding, in 256ths.
double StoredWidth(double characters)
{
    constexpr double kDigit = 7;   // pixels of a digit of 11-point Calibri
    constexpr double kPadding = 5; // pixels
    const double pixels = std::floor(characters * kDigit + 0.5) + kPadding;
    return std::floor(pixels / kDigit * 256) / 256;
}

void CheckRow(Cells cells, std::size_t columns)
{
    if (cells.size() > columns)
        throw std::invalid_argument("a row of more cells than the sheet has columns");
}

// Views of `cells`, for the calls that take a row of strings.
std::vector<std::string_view> Views(const std::vector<std::string>& cells)
{
    return {cells.begin(), cells.end()};
}

// The tags of a cell at most: one that says its place, in the last column and row, its style and
// xml:space.
constexpr std::size_t kCellTags =
    std::string_view(
        "<c r=\"XFD1048576\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\"></t></is></c>")
        .size();

// The height that a row's tag says at most, as Number writes it.
const std::string kTallestRow = Number(kMaxRowHeight);

// A row of the sheet, `height` as Number writes it, or empty for the default. A cell that follows
// the one before it takes its place from it, as every reader of a sheet counts them: only the
// first after a gap says where it stands. A cell in the style that the sheet gives by default,
// that of most of them, says none. `Out` appends, or only counts what it would.
template <class Out>
void PutRow(Out& out, std::size_t row, Cells cells, const std::vector<Column>& columns,
            std::string_view height)
{
    constexpr std::size_t kRowTags = 64; // at most, but the height
    char digits[24];
    const std::string_view number(
        digits,
        static_cast<std::size_t>(std::to_chars(digits, std::end(digits), row + 1).ptr - digits));
    out.reserve(kRowTags + height.size());
    out.append("<row r=\"");
    out.append(number);
    if (!height.empty()) {
        out.append("\" ht=\"");
        out.append(height);
        out.append("\" customHeight=\"1\">");
    } else {
        out.append("\">");
    }
    std::size_t next = 0; // the column of a cell that says none
    RowScan<FirstNotPlain> plain(cells);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string_view text = cells[c];
        if (text.empty())
            continue;
        if (text.size() > kXlsxCellLimit && Utf8Characters(text) > kXlsxCellLimit)
            throw Error(Error::Kind::CellTooLong);
        out.reserve(kCellTags + text.size() + kRowTags);
        if (c != next) {
            char name[8];
            out.append("<c r=\"");
            out.append(ColumnName(name, c));
            out.append(number);
            out.append("\"");
        } else {
            out.append("<c");
        }
        next = c + 1;
        const bool header = row == 0;
        // Blanks at either end stay only when the cell says so. A control character there
        // but CR becomes _xHHHH_, which is none.
        const bool blanks = IsBlank(text.front()) || IsBlank(text.back());
        if (header || columns[c].multiline) {
            out.append(" s=\"");
            out.append(header ? kHeaderStyle : kWrappedStyle);
            out.append(blanks ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                              : "\" t=\"inlineStr\"><is><t>");
        } else {
            out.append(blanks ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                              : " t=\"inlineStr\"><is><t>");
        }
        if (plain.clear(c))
            out.append(text);
        else
            PutCellText(out, text);
        out.append("</t></is></c>");
    }
    out.append("</row>");
}

} // namespace

std::size_t Utf8Characters(std::string_view utf8)
{
    std::size_t continuations = 0;
    std::size_t pos = 0;
    for (; pos + 8 <= utf8.size(); pos += 8)
        continuations += words::CountMarks(words::Continuations(words::Load(utf8.data() + pos)));
    // The last bytes in the word that ends the text, without those counted before.
    if (pos < utf8.size() && utf8.size() >= 8) {
        const std::size_t at = utf8.size() - 8;
        continuations += words::CountMarks(words::Continuations(words::Load(utf8.data() + at)) &
                                           words::BytesFrom(pos - at));
        pos = utf8.size();
    }
    for (; pos < utf8.size(); ++pos)
        continuations += (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80 ? 1u : 0u;
    return utf8.size() - continuations;
}

std::size_t LongestLine(std::string_view utf8)
{
    std::size_t longest = 0;
    std::size_t line = 0; // the characters of the line so far
    const auto take = [&](char c) {
        if (c == '\n') {
            longest = std::max(longest, line);
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line;
        }
    };
    std::size_t pos = 0;
    for (; pos + 8 <= utf8.size(); pos += 8) {
        const std::uint64_t word = words::Load(utf8.data() + pos);
        if (words::BytesOf(word, '\n') == 0) {
            line += 8 - words::CountMarks(words::Continuations(word));
            continue;
        }
        for (std::size_t i = pos; i < pos + 8; ++i)
            take(utf8[i]);
    }
    // The last bytes in the word that ends the text, without those counted before, when no line
    // ends among them.
    if (pos < utf8.size() && utf8.size() >= 8) {
        const std::size_t at = utf8.size() - 8;
        const std::uint64_t word = words::Load(utf8.data() + at);
        const std::uint64_t rest = words::BytesFrom(pos - at);
        if ((words::BytesOf(word, '\n') & rest) == 0) {
            line += utf8.size() - pos - words::CountMarks(words::Continuations(word) & rest);
            pos = utf8.size();
        }
    }
    for (; pos < utf8.size(); ++pos)
        take(utf8[pos]);
    return std::max(longest, line);
}

double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths)
{
    return RowHeight(Views(cells), columns, widths);
}

double RowHeight(Cells cells, const std::vector<Column>& columns, const std::vector<double>& widths)
{
    CheckRow(cells, std::min(columns.size(), widths.size()));
    std::size_t lines = 1;
    RowScan<FirstLineFeed> oneLine(cells);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A cell of one line takes one, unless it wraps: a line of no more bytes than fit has
        // no more characters either.
        if (oneLine.clear(c) && (!columns[c].multiline || cells[c].size() <= Fits(widths[c])))
            continue;
        lines = std::max(lines, LineCount(cells[c], widths[c], columns[c].multiline));
    }
    return lines == 1 ? 0 : std::min(static_cast<double>(lines) * kLineHeight, kMaxRowHeight);
}

void AppendXlsxRow(std::string& out, std::size_t row, const std::vector<std::string>& cells,
                   const std::vector<Column>& columns, double height)
{
    AppendXlsxRow(out, row, Views(cells), columns, height);
}

void AppendXlsxRow(std::string& out, std::size_t row, Cells cells,
                   const std::vector<Column>& columns, double height)
{
    CheckRow(cells, columns.size());
    // The shortest text that reads back the same, as Number's.
    char text[32];
    const std::size_t length =
        height > 0
            ? static_cast<std::size_t>(std::to_chars(text, std::end(text), height).ptr - text)
            : 0;
    Appender appender{out};
    PutRow(appender, row, cells, columns, std::string_view(text, length));
}

std::uint64_t XlsxRowBytes(std::size_t row, Cells cells, const std::vector<Column>& columns)
{
    CheckRow(cells, columns.size());
    Counter counter;
    PutRow(counter, row, cells, columns, kTallestRow);
    return counter.bytes;
}

std::uint64_t XlsxTextGrowth(std::string_view text)
{
    Counter counter;
    PutCellText(counter, text);
    return counter.bytes - text.size();
}

XlsxBook::XlsxBook(const ByteSink& write, std::string_view sheetName, unsigned threads,
                   std::time_t created, std::size_t segment, std::uint64_t limit)
    : zip_(write, limit), toZip_([this](std::string_view bytes) { zip_.write(bytes); }),
      sheet_(toZip_, threads, segment), limit_(limit), sheetName_(CheckedSheetName(sheetName)),
      created_(created)
{}

void XlsxBook::begin(const std::vector<Column>& columns, const std::vector<double>& widths,
                     std::size_t rows, std::uint64_t rowBytes)
{
    if (columns.empty() || columns.size() > kXlsxMaxColumns || widths.size() != columns.size())
        throw std::invalid_argument("not the columns of a sheet, or not a width for each");
    lastCell_ = ColumnName(columns.size() - 1) + std::to_string(rows + 1);

    std::string widthsXml;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string number = std::to_string(c + 1);
        widthsXml += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
                     Number(StoredWidth(widths[c])) + "\" style=\"";
        widthsXml += columns[c].multiline ? kWrappedStyle : kPlainStyle;
        widthsXml += "\" customWidth=\"1\"/>";
    }
    const std::size_t rowsAt = parts::kSheet.find("@ROWS@");
    std::string head =
        Fill(parts::kSheet.substr(0, rowsAt), {{"LAST", lastCell_}, {"COLUMNS", widthsXml}});
    sheetTail_ = Fill(parts::kSheet.substr(rowsAt + 6), {{"LAST", lastCell_}});

    std::vector<std::string> titles;
    std::vector<Column> headerKinds = columns;
    for (Column& kind : headerKinds) {
        titles.push_back(kind.title);
        kind.multiline = true; // titles wrap
    }
    AppendXlsxRow(head, 0, titles, columns, RowHeight(titles, headerKinds, widths));

    // Whether the sheet needs ZIP64 is said in its local header, before its first byte.
    const std::uint64_t sheetBytes = head.size() + rowBytes + sheetTail_.size();
    zip64_ = sheetBytes > limit_ || sheetBytes >= kZipLimit;
    if (zip64_)
        zip_.allowZip64();

    // Every other part comes before the sheet, so that only the sheet and the directory after it
    // may stand past 4 GiB.
    zip_.add("[Content_Types].xml", parts::kContentTypes);
    zip_.add("_rels/.rels", parts::kPackageRelationships);
    zip_.add("xl/_rels/workbook.xml.rels", parts::kWorkbookRelationships);
    // The filter's range in absolute references, after the sheet's name in quotes, in which an
    // apostrophe is doubled.
    std::string filter = "'";
    for (const char c : sheetName_)
        filter += c == '\'' ? std::string_view("''") : std::string_view(&c, 1);
    const std::size_t digits = lastCell_.find_first_of("0123456789");
    filter += "'!$A$1:$" + lastCell_.substr(0, digits) + "$" + lastCell_.substr(digits);
    const std::string name = XmlText(sheetName_);
    zip_.add("xl/workbook.xml",
             Fill(parts::kWorkbook, {{"SHEET", name}, {"FILTER", XmlText(filter)}}));
    zip_.add("xl/theme/theme1.xml", parts::kTheme);
    zip_.add("xl/styles.xml", parts::kStyles);
    const std::string created = CreatedTime(created_);
    zip_.add("docProps/core.xml", Fill(parts::kCoreProperties, {{"CREATED", created}}));
    zip_.add("docProps/app.xml", Fill(parts::kAppProperties, {{"SHEET", name}}));

    zip_.begin("xl/worksheets/sheet1.xml");
    add(head);
}

void XlsxBook::add(std::string_view rows)
{
    grow(rows.size());
    sheet_.write(rows);
}

void XlsxBook::add(std::string&& rows)
{
    grow(rows.size());
    sheet_.write(std::move(rows));
}

void XlsxBook::grow(std::size_t bytes)
{
    // Refused as soon as the sheet is too large, not after all of it.
    written_ += bytes;
    if (!zip64_ && written_ > limit_)
        throw Error(Error::Kind::TooLarge);
}

void XlsxBook::finish()
{
    add(sheetTail_);
    sheet_.finish();
    zip_.end(sheet_.crc(), sheet_.size());
    zip_.finish();
}

} // namespace sheet
