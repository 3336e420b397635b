#include "passport/read.h"

#include "passport/cp1251.h"
#include "passport/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

namespace passport {

namespace {

constexpr std::size_t kCount = kEntries.size();
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Line {
    std::string_view text;  // without its line end
    bool terminated = true; // false only for a last line with no LF after it
};

// Where each entry lies: lines [first, end), or first == kNone when the entry was not found.
struct Layout {
    std::array<std::size_t, kCount> first;
    std::array<std::size_t, kCount> end;
    std::size_t trailing = kNone; // first line after the last entry, if any is left
    Layout()
    {
        first.fill(kNone);
        end.fill(kNone);
    }
};

// Collects the problems of one file, keeping only the first ones in line order, however many
// there are: the same as sorting them all by line and cutting the list, in bounded memory.
class Problems {
public:
    explicit Problems(std::size_t keep) : keep_(keep) {}

    void add(std::size_t lineIndex, std::string message)
    {
        push(LineNumber(lineIndex), std::move(message));
    }
    // A fixed message is copied only when it is kept: a damaged file can repeat one on every line.
    void add(std::size_t lineIndex, std::string_view message)
    {
        const int line = LineNumber(lineIndex);
        if (kept_.size() < keep_ || (keep_ > 0 && line < kept_.front().problem.line))
            push(line, std::string(message));
        else
            ++count_;
    }
    void addForFile(std::string message) { push(0, std::move(message)); }
    std::size_t size() const { return count_; }

    void moveInto(ReadResult& result)
    {
        std::sort_heap(kept_.begin(), kept_.end(), Before);
        result.problems.clear();
        result.problems.reserve(kept_.size());
        for (Kept& kept : kept_)
            result.problems.push_back(std::move(kept.problem));
        result.omittedProblems = count_ - kept_.size();
        kept_.clear();
    }

private:
    struct Kept {
        ReadProblem problem;
        std::size_t order; // problems of one line keep the order in which they were found
    };
    static bool Before(const Kept& a, const Kept& b)
    {
        return a.problem.line != b.problem.line ? a.problem.line < b.problem.line
                                                : a.order < b.order;
    }
    static int LineNumber(std::size_t index)
    {
        constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
        return static_cast<int>(std::min(index + 1, kMax));
    }
    void push(int line, std::string message)
    {
        Kept kept{{line, std::move(message)}, count_++};
        if (kept_.size() < keep_) {
            kept_.push_back(std::move(kept));
            std::push_heap(kept_.begin(), kept_.end(), Before);
        } else if (keep_ > 0 && Before(kept, kept_.front())) {
            std::pop_heap(kept_.begin(), kept_.end(), Before);
            kept_.back() = std::move(kept);
            std::push_heap(kept_.begin(), kept_.end(), Before);
        }
    }

    std::size_t keep_;
    std::size_t count_ = 0;
    std::vector<Kept> kept_; // a heap whose front is the last one kept
};

// Messages are built from Windows-1251 views, which carry no terminating zero.
std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts)
        text += part;
    return text;
}

std::string Quoted(std::string_view label)
{
    return Concat({"«"_cp1251, label, "»"_cp1251});
}

std::string_view Label(std::size_t entry)
{
    return kEntries[entry].label;
}

// --- Encoding -----------------------------------------------------------------------------------

enum class Encoding { Cp1251, Utf8, Utf16Le, Utf16Be };

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether `bytes` is well-formed UTF-8 that holds at least one character beyond ASCII. A real
// Windows-1251 passport never is: its Cyrillic letters are lead bytes without continuation bytes.
bool IsUtf8BeyondAscii(std::string_view bytes)
{
    const bool beyondAscii = std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && IsValidUtf8(bytes);
}

Encoding DetectEncoding(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0))
        return Encoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0))
        return Encoding::Utf16Be;
    if (bytes.starts_with(kUtf8Bom) || IsUtf8BeyondAscii(bytes))
        return Encoding::Utf8;
    return Encoding::Cp1251;
}

// Text converted into Windows-1251 from a Unicode encoding, and where the first character went
// that Windows-1251 lacks.
struct Conversion {
    std::string text;
    std::size_t lossAt = std::string::npos; // the offset in `text` of its "?"
    char32_t lost = 0; // that character, or kReplacementCharacter for bytes that are none
    bool malformed = false;

    void put(char32_t codePoint, bool valid)
    {
        const int byte = valid ? cp1251::ByteOf(codePoint) : -1;
        if (byte < 0 && lossAt == std::string::npos) {
            lossAt = text.size();
            lost = codePoint;
            malformed = !valid;
        }
        text.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
};

Conversion FromUtf8(std::string_view bytes)
{
    Conversion converted;
    converted.text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = DecodeUtf8(bytes, pos);
        pos += step.length;
        converted.put(step.codePoint, step.valid);
    }
    return converted;
}

Conversion FromUtf16(std::string_view bytes, bool littleEndian)
{
    if (bytes.starts_with(littleEndian ? "\xFF\xFE" : "\xFE\xFF"))
        bytes.remove_prefix(2);
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(littleEndian ? (b << 8 | a) : (a << 8 | b));
    };
    const auto high = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto low = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    Conversion converted;
    converted.text.reserve(bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (high(unit) && i + 3 < bytes.size() && low(unitAt(i + 2))) {
            converted.put(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00), true);
            i += 2;
        } else {
            converted.put(unit, !high(unit) && !low(unit));
        }
    }
    if (i < bytes.size()) // half a unit at the end
        converted.put(kReplacementCharacter, false);
    return converted;
}

// "U+04E9".
std::string CodeName(char32_t codePoint)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[codePoint & 0xF]);
        codePoint >>= 4;
    } while (codePoint != 0);
    return "U+" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Where on its line the first character that did not convert stands: "после «кв. 5, »", or "в
// начале строки", so that it can be found in a text editor.
std::string PlaceOfLoss(const Conversion& converted)
{
    constexpr std::size_t kShown = 20;
    const std::string_view before = std::string_view(converted.text).substr(0, converted.lossAt);
    const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0
    std::string shown(before.substr(lineStart));
    if (shown.empty())
        return std::string("в начале строки"_cp1251);
    std::replace(shown.begin(), shown.end(), '\r', ' ');
    if (shown.size() > kShown)
        shown = std::string("…"_cp1251) + shown.substr(shown.size() - kShown);
    return std::string("после "_cp1251) + Quoted(shown);
}

std::string LossMessage(const Conversion& converted, std::string_view encoding)
{
    if (converted.malformed) {
        return Concat({"байты "_cp1251, PlaceOfLoss(converted), " не читаются как "_cp1251,
                       encoding, ": файл повреждён"_cp1251});
    }
    return Concat({"знака "_cp1251, CodeName(converted.lost), " (он стоит "_cp1251,
                   PlaceOfLoss(converted),
                   ") нет в кодировке Windows-1251: замените его в текстовом редакторе"_cp1251});
}

// The file's text in Windows-1251. A file in a Unicode encoding is converted back, so that its
// values still reach the form or the table, and the encoding is reported; so is the first
// character that did not convert, at its line.
std::string_view ToCp1251(std::string_view bytes, std::string& storage, Problems& problems,
                          FileEncoding& read)
{
    const Encoding encoding = DetectEncoding(bytes);
    Conversion converted;
    std::string_view name;
    switch (encoding) {
    case Encoding::Cp1251:
        return bytes;
    case Encoding::Utf8:
        if (bytes.starts_with(kUtf8Bom))
            bytes.remove_prefix(kUtf8Bom.size());
        converted = FromUtf8(bytes);
        name = "UTF-8";
        read = FileEncoding::Utf8;
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        converted = FromUtf16(bytes, encoding == Encoding::Utf16Le);
        name = "UTF-16";
        read = FileEncoding::Utf16;
        break;
    }
    problems.addForFile(Concat({kConversionProblem, name, ", а не в Windows-1251"_cp1251}));
    if (converted.lossAt != std::string::npos) {
        const auto line = static_cast<std::size_t>(std::count(
            converted.text.begin(),
            converted.text.begin() + static_cast<std::ptrdiff_t>(converted.lossAt), '\n'));
        problems.add(line, LossMessage(converted, name));
    }
    storage = std::move(converted.text);
    return storage;
}

// --- Lines --------------------------------------------------------------------------------------

constexpr std::string_view kStrayCr = "в середине строки лишний знак конца строки (CR): возможно, "
                                      "файл правили в другом редакторе"_cp1251;
constexpr std::string_view kByte98 = "в строке байт 0x98, которому в Windows-1251 не отвечает ни "
                                     "один знак: файл повреждён или сохранён в другой "
                                     "кодировке"_cp1251;
constexpr std::string_view kOtherLineEnds =
    "строки файла разделены не так, как в паспорте (LF без CR): возможно, его сохранил другой "
    "редактор"_cp1251;

// The lines of the text, split once, and the problems of single lines, which do not touch the
// order of the entries: a CR within a line (one that ends its line before the LF, or the file, is
// no part of the line's text), the byte 0x98 where the text is the file's own bytes, and line ends
// without CR. Those of one line come in that order. Each byte is sought in the text as a whole
// with the library's search, which goes faster than a loop over every byte: an LF once a line,
// a CR once a line of a passport, whose lines end in CR LF, and 0x98 once a line that has it,
// since a passport has none. Only where each line starts is stored, four bytes a line, since a
// file of nothing but line ends has millions of them: room for a passport's lines is taken at
// once, and a file with more has the rest of its lines counted before any more room is taken, so
// that it takes only what they need.
class Lines {
public:
    Lines(std::string_view text, bool checkByte98, Problems& problems) : text_(text)
    {
        static_assert(kMaxPassportFileSize <= std::numeric_limits<std::uint32_t>::max());
        if (text.empty())
            return;
        constexpr std::size_t kPassportLines = 128;
        starts_.reserve(kPassportLines);
        constexpr std::size_t npos = std::string_view::npos;
        const std::size_t size = text.size();
        std::size_t cr = text.find('\r');
        std::size_t byte98 = checkByte98 ? text.find('\x98') : npos;
        std::size_t firstBareLf = kNone;
        std::size_t bareLfCount = 0;
        for (std::size_t start = 0, line = 0; start < size; ++line) {
            push(start);
            const std::size_t lf = text.find('\n', start);
            const std::size_t end = lf == npos ? size : lf;
            if (lf != npos && (lf == start || text[lf - 1] != '\r')) {
                if (firstBareLf == kNone)
                    firstBareLf = line;
                ++bareLfCount;
            }
            bool strayCr = false;
            for (; cr < end; cr = text.find('\r', cr + 1))
                strayCr = strayCr || (cr + 1 < size && text[cr + 1] != '\n');
            if (strayCr)
                problems.add(line, kStrayCr);
            if (byte98 < end) {
                problems.add(line, kByte98);
                byte98 = text.find('\x98', end);
            }
            start = end + 1;
        }
        if (bareLfCount > 0) {
            std::string message(kOtherLineEnds);
            if (const std::size_t more = bareLfCount - 1; more > 0) {
                const bool one = more % 10 == 1 && more % 100 != 11;
                message += Concat({"; так же и ещё в "_cp1251, std::to_string(more),
                                   one ? " строке ниже"_cp1251 : " строках ниже"_cp1251});
            }
            problems.add(firstBareLf, std::move(message));
        }
    }

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::string_view text() const { return text_; }
    // Where line `index` starts in the text.
    std::size_t start(std::size_t index) const { return starts_[index]; }
    Line back() const { return (*this)[size() - 1]; }

    // A line has at least one byte: it starts before the text's end, and ends after its LF.
    Line operator[](std::size_t index) const
    {
        const char* const data = text_.data();
        const std::size_t start = starts_[index];
        std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
        Line line;
        line.terminated = data[end - 1] == '\n';
        end -= line.terminated ? 1 : 0;
        if (end > start && data[end - 1] == '\r')
            --end;
        line.text = std::string_view(data + start, end - start);
        return line;
    }

private:
    // A line starts at `pos`.
    void push(std::size_t pos)
    {
        if (starts_.size() == starts_.capacity()) {
            // The line at `pos` and one after each LF from it on, but for an LF that ends the text.
            const std::string_view rest = text_.substr(pos);
            starts_.reserve(starts_.size() + 1 +
                            static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')));
        }
        starts_.push_back(static_cast<std::uint32_t>(pos));
    }

    std::string_view text_;
    std::vector<std::uint32_t> starts_;
};

// --- Entries ------------------------------------------------------------------------------------

// Whether the `size` bytes at `a` and at `b` are the same, told eight at a time: a label is some
// twenty bytes, too few for the library's comparison to repay its call, and the reader compares
// one on every line.
inline bool SameBytes(const char* a, const char* b, std::size_t size)
{
    const auto same = [&]<class Word>(Word, std::size_t at) {
        Word x;
        Word y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    if (size < 8) // the words at either end, which overlap
        return same(std::uint32_t{}, 0) && same(std::uint32_t{}, size - 4);
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (!same(std::uint64_t{}, at))
            return false;
    }
    return same(std::uint64_t{}, size - 8);
}

inline bool HasLabel(const Line& line, std::size_t entry)
{
    const std::string_view label = Label(entry);
    return line.text.size() >= label.size() &&
           SameBytes(line.text.data(), label.data(), label.size());
}

std::string_view ValueOf(const Line& line, std::size_t entry)
{
    const std::size_t label = Label(entry).size();
    return {line.text.data() + label, line.text.size() - label};
}

inline bool ValueIsWellFormed(const Line& line, std::size_t entry)
{
    switch (kEntries[entry].kind) {
    case FieldKind::Header:
        return ValueOf(line, entry).empty();
    case FieldKind::Flag: {
        const std::string_view value = ValueOf(line, entry);
        return value == kTrue || value == kFalse;
    }
    case FieldKind::Line:
    case FieldKind::Memo:
        return true;
    }
    return true;
}

constexpr std::size_t kShortestLabel = [] {
    std::size_t shortest = kEntries[0].label.size();
    for (const Entry& entry : kEntries)
        shortest = std::min(shortest, entry.label.size());
    return shortest;
}();

// The entry whose label begins the line, the longest one if several do.
std::optional<std::size_t> LabelOf(const Line& line)
{
    if (line.text.size() < kShortestLabel)
        return std::nullopt; // a damaged file may have millions of such lines
    std::optional<std::size_t> best;
    for (std::size_t e = 0; e < kCount; ++e) {
        if (HasLabel(line, e) && (!best || Label(e).size() > Label(*best).size()))
            best = e;
    }
    return best;
}

// --- Readings -----------------------------------------------------------------------------------

// Numbers of lines, in order, in a buffer of its own as long as they fit in it, and then on the
// heap.
class LineList {
public:
    std::size_t size() const { return size_; }
    const std::uint32_t* data() const { return size_ <= kOwn ? own_.data() : more_.data(); }
    std::size_t operator[](std::size_t i) const { return data()[i]; }
    void push_back(std::size_t line)
    {
        const auto number = static_cast<std::uint32_t>(line);
        if (size_ < kOwn) {
            own_[size_] = number;
        } else {
            if (size_ == kOwn)
                more_.assign(own_.begin(), own_.end());
            more_.push_back(number);
        }
        ++size_;
    }

private:
    static constexpr std::size_t kOwn = 2 * (kCount + 1);
    std::array<std::uint32_t, kOwn> own_;
    std::vector<std::uint32_t> more_;
    std::size_t size_ = 0;
};

// A reading gives every entry its line range so that the labels stand where the fixed order puts
// them and entry 56 ends with the file. Only memos take a variable number of lines, so the
// readings are found from the end backwards: starts[e] lists, in order, the lines at which
// entries e to 56 can begin. The first reading then lets each memo end at its earliest possible
// line; a memo with a second possible end makes the file ambiguous.
std::optional<Layout> FindFirstReading(const Lines& lines, bool strict, Problems& problems)
{
    // Most lines are told from a label by their first byte, before any line is made: a memo's
    // label is sought on every line before the entries after it.
    static_assert(std::ranges::none_of(kEntries, [](const Entry& e) { return e.label.empty(); }));
    const std::string_view text = lines.text();
    const auto fits = [&](std::size_t line, std::size_t entry) {
        if (text[lines.start(line)] != Label(entry).front())
            return false;
        const Line whole = lines[line];
        return HasLabel(whole, entry) && (!strict || ValueIsWellFormed(whole, entry));
    };

    // The lists one after the other in one buffer: list e is starts[from[e]] to
    // starts[from[e] + count[e]]. A passport's lists hold about a line each, on the stack; the
    // buffer takes memory only for a file that has more, never by its length alone, since a
    // damaged file may have millions of lines and no label.
    LineList starts;
    std::array<std::size_t, kCount + 1> from{};
    std::array<std::size_t, kCount + 1> count{};
    from[kCount] = 0;
    count[kCount] = 1;
    starts.push_back(lines.size());
    for (std::size_t e = kCount; e-- > 0;) {
        const std::size_t next = from[e + 1];
        const std::size_t nextCount = count[e + 1];
        if (nextCount == 0)
            return std::nullopt;
        from[e] = starts.size();
        if (kEntries[e].kind == FieldKind::Memo) {
            // Each entry before takes a line at least: entry e begins at line e or later, and a
            // start before it belongs to no reading.
            const std::size_t last = starts[next + nextCount - 1];
            for (std::size_t t = e; t < last; ++t) {
                if (fits(t, e))
                    starts.push_back(t);
            }
        } else {
            for (std::size_t k = next; k < next + nextCount; ++k) {
                const std::size_t u = starts[k];
                if (u > 0 && fits(u - 1, e))
                    starts.push_back(u - 1);
            }
        }
        count[e] = starts.size() - from[e];
    }
    const auto list = [&](std::size_t e) {
        return std::span<const std::uint32_t>(starts.data(), starts.size())
            .subspan(from[e], count[e]);
    };
    if (list(0).empty() || list(0).front() != 0)
        return std::nullopt;

    Layout layout;
    std::size_t t = 0;
    for (std::size_t e = 0; e < kCount; ++e) {
        layout.first[e] = t;
        if (kEntries[e].kind == FieldKind::Memo) {
            const std::span<const std::uint32_t> next = list(e + 1);
            const auto end = std::upper_bound(next.begin(), next.end(), t);
            if (end + 1 != next.end()) {
                problems.add(*end,
                             Concat({kAmbiguityProblem,
                                     " строку можно прочесть и как продолжение записи "_cp1251,
                                     Quoted(Label(e)), ", и как запись "_cp1251,
                                     Quoted(Label(e + 1)), "; прочитана как запись"_cp1251}));
            }
            t = *end;
        } else {
            ++t;
        }
        layout.end[e] = t;
    }
    return layout;
}

void ReportMissing(std::size_t from, std::size_t to, std::size_t line, bool atEnd,
                   Problems& problems)
{
    std::string message =
        atEnd ? std::string("файл обрывается на этой строке: "_cp1251) : std::string();
    if (from + 1 == to) {
        message += "пропущена строка "_cp1251;
        message += Quoted(Label(from));
    } else {
        message += "пропущены строки с "_cp1251;
        message += Quoted(Label(from));
        message += " по "_cp1251;
        message += Quoted(Label(to - 1));
    }
    problems.add(line, std::move(message));
}

// When no reading fits, walks the file once in the fixed order, taking each label where it is
// found and saying what is missing, repeated or left over, so that every fault gets a line.
Layout WalkBrokenFile(const Lines& lines, Problems& problems)
{
    Layout layout;
    const std::size_t n = lines.size();
    const auto laterLabelAt = [&](std::size_t line, std::size_t entry) {
        const std::optional<std::size_t> label = LabelOf(lines[line]);
        return label && *label > entry;
    };

    std::size_t t = 0;
    std::size_t e = 0;
    // A line without a label, right before the next entry, is entry e with its label mistyped.
    const auto mistypedLabelAt = [&](std::size_t line) {
        return e + 1 == kCount ? line + 1 == n : line + 1 < n && HasLabel(lines[line + 1], e + 1);
    };
    while (e < kCount && t < n) {
        if (HasLabel(lines[t], e)) {
            layout.first[e] = t++;
            if (kEntries[e].kind == FieldKind::Memo) {
                while (t < n && !laterLabelAt(t, e))
                    ++t;
            }
            layout.end[e] = t;
            ++e;
            continue;
        }
        const std::optional<std::size_t> label = LabelOf(lines[t]);
        if (label && *label > e) {
            ReportMissing(e, *label, t, false, problems);
            e = *label;
        } else if (label) {
            problems.add(t,
                         Concat({"строка "_cp1251, Quoted(Label(*label)),
                                 " лишняя: она повторяется или стоит не на своём месте"_cp1251}));
            ++t;
        } else if (mistypedLabelAt(t)) {
            problems.add(t, Concat({e == 0 ? "первая строка должна быть "_cp1251
                                           : "строка должна начинаться с "_cp1251,
                                    Quoted(Label(e))}));
            ++t;
            ++e;
        } else {
            // One message for a run of stray lines, however long.
            const std::size_t from = t++;
            while (t < n && !LabelOf(lines[t]) && !mistypedLabelAt(t))
                ++t;
            problems.add(from, t - from == 1
                                   ? std::string("лишняя строка: она не начинается с названия "
                                                 "поля паспорта"_cp1251)
                                   : Concat({"лишние строки ("_cp1251, std::to_string(t - from),
                                             " подряд): они не начинаются с названий полей "
                                             "паспорта"_cp1251}));
        }
    }
    if (e < kCount)
        ReportMissing(e, kCount, n - 1, true, problems);
    if (t < n) {
        problems.add(t, std::string("после последней строки паспорта лишний текст"_cp1251));
        layout.trailing = t;
    }
    return layout;
}

bool HasAnyFieldLabel(const Lines& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::size_t> label = LabelOf(lines[i]);
        if (label && *label > 0)
            return true;
    }
    return false;
}

// `wellFormed` says that every entry's first line was found well-formed already, as the strict
// reading finds it.
void Fill(const Lines& lines, const Layout& layout, bool wellFormed, ReadResult& result,
          Problems& problems)
{
    for (std::size_t e = 0; e < kCount; ++e) {
        const std::size_t first = layout.first[e];
        if (first == kNone)
            continue;
        const Entry& entry = kEntries[e];
        const Line& line = lines[first];
        const std::string_view value = ValueOf(line, e);
        if (!wellFormed && !ValueIsWellFormed(line, e)) {
            problems.add(first, entry.kind == FieldKind::Header
                                    ? std::string("после "_cp1251) + Quoted(entry.label) +
                                          std::string(" лишние знаки"_cp1251)
                                    : std::string("после "_cp1251) + Quoted(entry.label) +
                                          std::string(" должно стоять TRUE или FALSE"_cp1251));
            continue;
        }
        result.found.set(e);
        if (entry.flag) {
            result.passport.*entry.flag = value == kTrue;
        } else if (entry.text) {
            std::string& text = result.passport.*entry.text; // emptied by Reset
            text.append(value);
            for (std::size_t i = first + 1; i < layout.end[e]; ++i) {
                text += "\r\n";
                text += lines[i].text;
            }
        }
    }
}

// A result as a new one is, its texts emptied in place. Every field of the record is one of the
// file's entries.
void Reset(ReadResult& result)
{
    static const TPassport kEmpty;
    for (const Entry& entry : kEntries) {
        if (entry.text)
            (result.passport.*entry.text).clear();
        else if (entry.flag)
            result.passport.*entry.flag = kEmpty.*entry.flag;
    }
    result.encoding = FileEncoding::Windows1251;
    result.found.reset();
    result.problems.clear();
    result.omittedProblems = 0;
    result.ambiguous = false;
}

} // namespace

std::string FileTooLargeMessage()
{
    return std::string("файл больше "_cp1251) + std::to_string(kMaxPassportFileSize >> 20) +
           std::string(" МБ: это не паспорт работы"_cp1251);
}

ReadResult ReadPassport(std::string_view bytes, std::size_t keptProblems)
{
    ReadResult result;
    ReadPassport(bytes, keptProblems, result);
    return result;
}

void ReadPassport(std::string_view bytes, std::size_t keptProblems, ReadResult& result)
{
    Reset(result);
    Problems problems(keptProblems);
    if (bytes.empty()) {
        problems.addForFile(std::string("файл пуст"_cp1251));
        problems.moveInto(result);
        return;
    }
    if (bytes.size() > kMaxPassportFileSize) {
        problems.addForFile(FileTooLargeMessage());
        problems.moveInto(result);
        return;
    }

    std::string converted;
    const std::string_view text = ToCp1251(bytes, converted, problems, result.encoding);
    const Lines lines(text, text.data() == bytes.data(), problems);
    if (lines.empty()) { // a byte-order mark and nothing else
        problems.addForFile(std::string("файл пуст"_cp1251));
        problems.moveInto(result);
        return;
    }

    // A reading whose flags all say TRUE or FALSE comes first; failing that, one that only has
    // every label in place, so that a bad flag is reported at its line and the rest still read.
    const std::size_t before = problems.size();
    std::optional<Layout> layout = FindFirstReading(lines, true, problems);
    const bool wellFormed = layout.has_value();
    if (!layout)
        layout = FindFirstReading(lines, false, problems);
    result.ambiguous = problems.size() > before;
    if (!layout && !HasAnyFieldLabel(lines)) {
        problems.addForFile(std::string("в файле нет ни одной строки паспорта: это не паспорт "
                                        "работы или он сохранён в другой кодировке"_cp1251));
        problems.moveInto(result);
        return;
    }
    if (!layout)
        layout = WalkBrokenFile(lines, problems);
    Fill(lines, *layout, wellFormed, result, problems);

    if (!lines.back().terminated && layout->trailing == kNone)
        problems.add(lines.size() - 1,
                     std::string("последняя строка файла не закончена: возможно, файл "
                                 "оборван"_cp1251));
    problems.moveInto(result);
}

} // namespace passport
