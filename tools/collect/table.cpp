#include "tools/collect/table.h"

#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "passport/identifier.h"
#include "tools/collect/inputs.h"
#include "tools/collect/sheet/csv.h"
#include "tools/collect/sheet/words.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace passport::collect {

namespace {

constexpr std::size_t kIdEntry = 1;
static_assert(kEntries[kIdEntry].text == &TPassport::ID);
constexpr std::size_t kIdColumn = kIdEntry + 1;

// The controls of both halves of Latin-1 and DEL, but for tab, LF and CR, which a cell may hold.
constexpr bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
}

// What a byte of Windows-1251 becomes in a cell: its UTF-8, or U+FFFD for a control character,
// 0x98 among them, which stands for U+0098; and what it makes of a CSV field: quoted, by a quote
// or a line break, or by either delimiter.
// Four bytes, so that a cell's letters are copied four bytes at a time whatever their length, and
// a field's flags are the entries of its bytes ORed together.
struct CellByte {
    char utf8[3] = {};
    std::uint8_t length : 2 = 0;
    bool replaced : 1 = false;
    bool quoted : 1 = false;
    bool comma : 1 = false;
    bool semicolon : 1 = false;
};
static_assert(sizeof(CellByte) == 4);

constexpr std::array<CellByte, 256> kCellBytes = [] {
    std::array<CellByte, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        CellByte& cell = table[byte];
        const auto b = static_cast<unsigned char>(byte);
        cell.replaced = IsControl(cp1251::CodePointOf(b));
        const Utf8Bytes utf8 = cell.replaced
                                   ? EncodeUtf8(static_cast<char16_t>(kReplacementCharacter))
                                   : cp1251::Utf8Of(b);
        std::copy(std::begin(utf8.bytes), std::end(utf8.bytes), cell.utf8);
        cell.length = utf8.length & 3;
        cell.quoted = sheet::ForcesCsvQuotes(static_cast<char>(b));
        cell.comma = b == ',';
        cell.semicolon = b == ';';
    }
    return table;
}();

bool HasControlByte(std::string_view cp1251)
{
    return std::any_of(cp1251.begin(), cp1251.end(),
                       [](char c) { return kCellBytes[static_cast<unsigned char>(c)].replaced; });
}

// The text of a row's cells, gathered on the stack and appended to the row's own text a buffer at
// a time: a passport's fields are some fifteen bytes each, and appending each on its own would
// cost more than converting it.
class CellText {
public:
    explicit CellText(std::string& out) : out_(out) {}
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;
    ~CellText() { flush(); }

    // The bytes of the row's text so far.
    std::size_t size() const { return out_.size() + used_; }
    // Room for `bytes` more at the end, at most kRoom; they are the text's once taken().
    char* room(std::size_t bytes)
    {
        if (used_ + bytes > sizeof buffer_)
            flush();
        return buffer_ + used_;
    }
    void taken(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    void append(std::string_view text)
    {
        taken(std::copy(text.begin(), text.end(), room(text.size())));
    }
    // The text from `start` on, gathered or not.
    std::string_view since(std::size_t start)
    {
        if (start < out_.size())
            return std::string_view(flush()).substr(start);
        return {buffer_ + (start - out_.size()), used_ - (start - out_.size())};
    }
    // The row's own text, with all that was gathered.
    std::string& flush()
    {
        out_.append(buffer_, used_);
        used_ = 0;
        return out_;
    }

    static constexpr std::size_t kRoom = 3 * 1024 + 1;

private:
    char buffer_[2 * kRoom];
    std::size_t used_ = 0;
    std::string& out_;
};

// Appends a field of the file as a cell shows it: in UTF-8, a memo's lines, which the file joins
// by CR LF, broken at LF alone, as a spreadsheet cell breaks them, and each control character as
// U+FFFD. Says whether it replaced any. The bytes are converted a piece at a time, three bytes for
// each at most and a fourth that the next overwrites. Every byte but CR takes the same steps, with
// no branch between Latin and Cyrillic letters, which alternate at every space; eight bytes
// without a CR among them, most of a field, are converted with no test of each. Whether any was
// replaced, or would make the field quoted in CSV, is read once from all the table's entries
// taken, ORed together, which it returns.
CellByte AppendCellText(CellText& out, std::string_view cp1251)
{
    constexpr std::size_t kPiece = (CellText::kRoom - 1) / 3;
    std::uint32_t taken = 0;
    const std::size_t size = cp1251.size();
    const char* const bytes = cp1251.data();
    for (std::size_t first = 0; first < size; first += kPiece) {
        const std::size_t end = std::min(size, first + kPiece);
        char* to = out.room(3 * (end - first) + 1);
        const auto put = [&](std::size_t i) {
            const CellByte& cell = kCellBytes[static_cast<unsigned char>(bytes[i])];
            const auto entry = std::bit_cast<std::uint32_t>(cell);
            std::memcpy(to, &entry, sizeof entry);
            taken |= entry;
            to += cell.length;
        };
        for (std::size_t i = first; i < end;) {
            if (i + 8 <= end && sheet::words::BytesOf(sheet::words::Load(bytes + i), '\r') == 0) {
                for (const std::size_t stop = i + 8; i < stop; ++i)
                    put(i);
                continue;
            }
            for (const std::size_t stop = std::min(end, i + 8); i < stop; ++i) {
                // A CR LF pair may straddle two pieces: the next byte is the field's, not the
                // piece's.
                if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                    continue;
                put(i);
            }
        }
        out.taken(to);
    }
    return std::bit_cast<CellByte>(taken);
}

// The bytes at the front of `utf8` that are printable ASCII or Cyrillic letters of U+0400 to
// U+047F, which need no decoding: most of a status's text. Eight bytes are told at once, ASCII or
// Cyrillic, each lead byte 0xD0 or 0xD1 followed by a continuation byte; a word whose last byte
// leads is passed but for that byte, which the next word begins with.
std::size_t PlainPrefix(std::string_view utf8)
{
    namespace words = sheet::words;
    constexpr std::uint64_t kLastByte =
        std::endian::native == std::endian::little ? words::kHighs << 56 : words::kHighs >> 56;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (pos + 8 <= utf8.size()) {
            const std::uint64_t word = words::Load(utf8.data() + pos);
            const std::uint64_t high = word & words::kHighs;
            if ((words::BytesBelow(word, 0x20) | words::BytesOf(word, 0x7F)) == 0) {
                if (high == 0) {
                    pos += 8;
                    continue;
                }
                const std::uint64_t leads = words::BytesOf(word | words::kOnes, 0xD1);
                const std::uint64_t continuations = words::Continuations(word);
                const std::uint64_t afterLeads =
                    std::endian::native == std::endian::little ? leads << 8 : leads >> 8;
                if ((leads | continuations) == high && continuations == afterLeads) {
                    pos += (leads & kLastByte) != 0 ? 7 : 8;
                    continue;
                }
            }
        }
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++pos;
        } else if ((byte == 0xD0 || byte == 0xD1) && pos + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[pos + 1]) & 0xC0) == 0x80) {
            pos += 2;
        } else {
            break;
        }
    }
    return pos;
}

// Well-formed UTF-8 with no control character but tab, LF and CR; each malformed sequence and
// each other control character becomes U+FFFD. Most texts need nothing of it: they are only
// scanned.
void MakePrintable(std::string& utf8)
{
    // Each character that needs decoding is decoded alone, and the plain ones after it passed
    // again as a whole.
    std::size_t pos = PlainPrefix(utf8);
    while (pos < utf8.size()) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        if (!step.valid || IsControl(step.codePoint))
            break;
        pos += step.length;
        pos += PlainPrefix(std::string_view(utf8).substr(pos));
    }
    if (pos == utf8.size())
        return;
    std::string out(utf8, 0, pos);
    out.reserve(utf8.size());
    while (pos < utf8.size()) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        if (step.valid && !IsControl(step.codePoint))
            out.append(utf8, pos, step.length);
        else
            out += "\xEF\xBF\xBD";
        pos += step.length;
    }
    utf8 = std::move(out);
}

// The bytes of the first `limit` characters of `utf8`, all of it when it has no more.
std::size_t CutSize(std::string_view utf8, std::size_t limit)
{
    // No more bytes than characters: nothing to count.
    if (utf8.size() <= limit)
        return utf8.size();
    return Utf8PrefixSize(utf8, limit);
}

// "1 ошибка", "2 ошибки", "5 ошибок", "21 ошибка", ...
std::string ProblemCount(std::size_t n)
{
    const std::size_t lastTwo = n % 100;
    const std::size_t last = n % 10;
    const char* word = (last == 1 && lastTwo != 11)                                 ? "ошибка"
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? "ошибки"
                                                                                    : "ошибок";
    return std::to_string(n) + " " + word;
}

// The characters of the longest line of a text as the table will show it, as far as they are
// measured.
std::size_t MeasuredLongestLine(std::string_view text)
{
    std::string printable(text);
    MakePrintable(printable);
    return std::min(LongestLine(printable), kMeasuredLength);
}

void AddCheckMessages(const TPassport& passport, Status& status)
{
    for (const std::string_view message : FailedRules(passport))
        status.add(Cp1251ToUtf8(message));
}

void AddReadProblems(const ReadResult& read, Status& status)
{
    for (const ReadProblem& problem : read.problems) {
        std::string message = Cp1251ToUtf8(problem.message);
        if (problem.line > 0)
            message = "строка " + std::to_string(problem.line) + ": " + message;
        status.add(message);
    }
    status.addUnlisted(read.omittedProblems);
}

// The identifier's file name, its extension in any case; a name may also have been re-encoded to
// UTF-8 on its way from Windows.
bool NameMatches(std::string_view name, std::string_view expected)
{
    const std::size_t stem = expected.size() - kTxtExtension.size();
    return name.size() == expected.size() && name.substr(0, stem) == expected.substr(0, stem) &&
           EndsWithTxt(name);
}

std::optional<std::string> NameMismatch(const CollectedFile& file)
{
    if (!file.read.found.test(kIdEntry))
        return std::nullopt;
    const std::string expected = PassportFileName(file.read.passport);
    if (NameMatches(file.fileName, expected) || NameMatches(file.fileName, Cp1251ToUtf8(expected)))
        return std::nullopt;
    return "имя файла не совпадает с идентификатором работы: ожидалось «" + Cp1251ToUtf8(expected) +
           "»";
}

// The problems that a file has of its own, in the order of the status.
void AddOwnProblems(const CollectedFile& file, Status& status)
{
    const ReadResult& read = file.read;
    if (!file.refusal.empty())
        status.add(file.refusal);
    AddReadProblems(read, status);
    // A file of which nothing could be read would only repeat every required field.
    if (read.found.any())
        AddCheckMessages(read.passport, status);
    if (std::optional<std::string> mismatch = NameMismatch(file))
        status.add(*mismatch);
}

std::optional<std::int32_t> IdentifierOf(const ReadResult& read)
{
    return read.found.test(kIdEntry) ? ParseIdentifier(read.passport.ID) : std::nullopt;
}

// `identifier` is the text of the file's own identifier cell; the message goes into `message`.
void MakeSharedMessage(std::string_view identifier, const SharedIdentifiers& shared,
                       std::size_t self, std::string& message)
{
    const std::size_t others = shared.group(self)->size() - 1;
    message = "тот же идентификатор (";
    message += identifier;
    message += others == 1 ? "), что в файле " : "), что в файлах ";
    shared.appendListedNames(self, message);
    if (others > kMaxListedNames) {
        message += " и ещё ";
        message += std::to_string(others - kMaxListedNames);
    }
}

std::string CutMessage(std::size_t column, std::size_t cellLimit)
{
    return "поле «" + TableColumns()[column].title + "» длиннее " + std::to_string(cellLimit) +
           " знаков: в таблице оно обрезано";
}

std::string ReplacedMessage(std::size_t column)
{
    return "поле «" + TableColumns()[column].title +
           "» содержит управляющие символы: в таблице они заменены знаком «\uFFFD»";
}

// One problem for each column of `columns`, in their order.
void AddColumnMessages(std::uint64_t columns, Status& status,
                       const std::function<std::string(std::size_t column)>& message)
{
    for (std::size_t column = 0; columns != 0; ++column, columns >>= 1) {
        if ((columns & 1) != 0)
            status.add(message(column));
    }
}

// The problems of cells that the table does not show as the file has them: cut, or with
// characters replaced.
void AddCellMessages(std::uint64_t cut, std::uint64_t replaced, std::size_t cellLimit,
                     Status& status)
{
    AddColumnMessages(cut, status,
                      [&](std::size_t column) { return CutMessage(column, cellLimit); });
    AddColumnMessages(replaced, status, ReplacedMessage);
}

// The characters of the longest line of the cell that a field of the file becomes, as far as they
// are measured, told from the field itself: each of its bytes is one character of the cell but a
// CR before an LF, which the cell leaves out, and lines end at LF in both.
std::size_t FieldLongestLine(std::string_view cp1251)
{
    std::size_t longest = 0;
    std::size_t start = 0;
    for (std::size_t lf = cp1251.find('\n');
         lf != std::string_view::npos && longest < kMeasuredLength;
         start = lf + 1, lf = cp1251.find('\n', start)) {
        const std::size_t end = lf > start && cp1251[lf - 1] == '\r' ? lf - 1 : lf;
        longest = std::max(longest, end - start);
    }
    return std::min(std::max(longest, cp1251.size() - start), kMeasuredLength);
}

// The flags of a byte's entry that make a CSV field quoted with `delimiter`, ',' or ';'.
std::uint32_t QuotedFlags(char delimiter)
{
    CellByte flags;
    flags.quoted = true;
    flags.comma = delimiter == ',';
    flags.semicolon = delimiter == ';';
    return std::bit_cast<std::uint32_t>(flags);
}

// The cells after the name and the status, cut to the limit; bit c of `draft.cut` and
// `draft.replaced` is set for each column c whose cell was cut or had characters replaced. With
// a CSV delimiter, the cells from kFirstCsvColumn on stand as a CSV row holds them, each after the
// delimiter, in one last cell: whether a field is quoted comes with its bytes' conversion, and a
// spreadsheet's formula is told from its first characters.
void AddFieldCells(const ReadResult& read, std::size_t cellLimit, char csvDelimiter,
                   RowDraft& draft)
{
    static_assert(kColumns <= 64, "a bit for each column");
    static_assert(kFirstCsvColumn == kIdColumn + 1);
    RowCells& cells = draft.cells;
    CellText text(cells.text());
    // Any other delimiter is sought in each cell.
    const bool flagged = csvDelimiter == ',' || csvDelimiter == ';';
    const std::uint32_t quotedFlags = QuotedFlags(csvDelimiter);
    for (std::size_t e = 1; e < kEntries.size(); ++e) {
        const Entry& entry = kEntries[e];
        const std::size_t column = e + 1;
        const std::uint64_t bit = std::uint64_t{1} << column;
        const bool csv = csvDelimiter != 0 && column >= kFirstCsvColumn;
        if (csv) {
            char* to = text.room(1);
            *to = csvDelimiter;
            text.taken(to + 1);
        }
        const std::size_t start = text.size();
        bool quoted = false; // as the bytes' flags tell it of either delimiter
        if (!read.found.test(e)) {
        } else if (entry.flag) {
            text.append(read.passport.*entry.flag ? "да" : "нет");
        } else {
            // Every byte is a character of the cell, but a CR LF pair, which is one: a cell that
            // is cut needs no more of its text than twice the limit, however long the field.
            const std::string_view field = read.passport.*entry.text;
            const std::string_view shown =
                cellLimit > 0 ? field.substr(0, 2 * cellLimit + 2) : field;
            const CellByte flags = AppendCellText(text, shown);
            if (flags.replaced || HasControlByte(field.substr(shown.size())))
                draft.replaced |= bit;
            quoted = csv && (std::bit_cast<std::uint32_t>(flags) & quotedFlags) != 0;
            // No more bytes than characters: nothing to cut.
            if (cellLimit > 0 && text.size() - start > cellLimit) {
                std::string& all = text.flush();
                const std::size_t size = CutSize(std::string_view(all).substr(start), cellLimit);
                if (start + size < all.size()) {
                    all.resize(start + size);
                    draft.cut |= bit;
                    // What made it quoted may have been cut off.
                    quoted = quoted && sheet::NeedsCsvQuotes(std::string_view(all).substr(start),
                                                             csvDelimiter);
                }
            }
        }
        if (csv) {
            const std::string_view cell = text.since(start);
            if (!flagged)
                quoted = sheet::NeedsCsvQuotes(cell, csvDelimiter);
            if (const bool formula = sheet::IsCsvFormula(cell); quoted || formula)
                sheet::EscapeCsvField(text.flush(), start, quoted, formula);
        } else {
            cells.close(text.size());
        }
    }
    if (csvDelimiter != 0)
        cells.close(text.size());
}

// The longest line of each cell of `draft`, as far as it is measured: told from the file's fields
// but for the cells that were cut, since a cell that is not cut holds its whole field.
void MeasureCells(const ReadResult& read, RowDraft& draft)
{
    draft.longest[0] =
        static_cast<std::uint8_t>(std::min(LongestLine(draft.cells[0]), kMeasuredLength));
    draft.longest[kStatusColumn] = 0;
    for (std::size_t e = 1; e < kEntries.size(); ++e) {
        const Entry& entry = kEntries[e];
        const std::size_t c = e + 1;
        std::size_t longest = 0;
        if (!read.found.test(e))
            ; // an empty cell
        else if (entry.flag)
            longest = read.passport.*entry.flag ? 2 : 3; // "да", "нет"
        else if ((draft.cut >> c & 1) != 0)
            longest = std::min(LongestLine(draft.cells[c]), kMeasuredLength);
        else
            longest = FieldLongestLine(read.passport.*entry.text);
        draft.longest[c] = static_cast<std::uint8_t>(longest);
    }
}

std::vector<Column> MakeColumns()
{
    std::vector<Column> columns{{"Файл", false}, {"Состояние", true}};
    for (const Entry& entry : kFields)
        columns.push_back({Cp1251ToUtf8(entry.label), entry.kind == FieldKind::Memo});
    return columns;
}

} // namespace

Status Status::Measuring(StatusLength length)
{
    Status status(true);
    status.counts_.keepLines = false;
    status.counts_.count = length.count;
    status.counts_.listed = length.listed;
    status.counts_.longest = length.longest;
    status.counts_.bytes = length.bytes;
    status.counts_.more = length.count - length.listed;
    return status;
}

void Status::add(std::string_view problem)
{
    ++counts_.count;
    if (counts_.more > 0 || counts_.listed == kMaxListedProblems) {
        ++counts_.more;
        return;
    }
    ++counts_.listed;
    counts_.bytes += problem.size();
    if (counts_.measure)
        counts_.longest = std::max(counts_.longest, MeasuredLongestLine(problem));
    if (counts_.keepLines) {
        if (!lines_.empty())
            lines_ += '\n';
        lines_ += problem;
    }
}

void Status::addUnlisted(std::size_t count)
{
    counts_.count += count;
    counts_.more += count;
}

void Status::appendText(std::string& out) const
{
    if (counts_.count == 0) {
        out += kStatusOk;
        return;
    }
    out += lines_;
    if (counts_.more > 0) {
        if (counts_.listed > 0)
            out += '\n';
        out += moreLine();
    }
}

std::size_t Status::longestLine() const
{
    if (counts_.count == 0)
        return kStatusOk.size();
    return counts_.more == 0 ? counts_.longest
                             : std::max(counts_.longest, MeasuredLongestLine(moreLine()));
}

std::size_t Status::textBytes() const
{
    if (counts_.count == 0)
        return kStatusOk.size();
    return counts_.bytes + (counts_.listed > 0 ? counts_.listed - 1 : 0) +
           (counts_.more > 0 ? moreLine().size() + 1 : 0);
}

std::string Status::moreLine() const
{
    return "и ещё " + ProblemCount(counts_.more);
}

void Status::assign(const Counts& counts, std::string_view lines)
{
    counts_ = counts;
    lines_.assign(lines);
}

void RowCells::clear()
{
    text_.clear();
    count_ = 0;
}

const std::vector<Column>& TableColumns()
{
    static const std::vector<Column> columns = MakeColumns();
    return columns;
}

void MakeDraft(std::size_t index, const CollectedFile& file, const RowOptions& options,
               RowDraft& draft)
{
    draft.cells.clear();
    draft.own = Status(options.measure);
    draft.identifier = IdentifierOf(file.read);
    draft.cut = 0;
    draft.replaced = 0;
    draft.fingerprint = file.fingerprint;
    draft.size = file.size;
    draft.grew = file.refusal == kGrewWhileCollected;
    AddOwnProblems(file, draft.own);

    // Room for every cell at once, each byte of the file two at most: a large file's cells are
    // not moved from one buffer to a larger one as they grow.
    std::string& name = draft.cells.text();
    name = file.name;
    MakePrintable(name);
    name.reserve(name.size() + 2 * file.size + 64);
    draft.cells.close();
    draft.cells.close(); // the status, made later
    AddFieldCells(file.read, options.cellLimit, options.csvDelimiter, draft);

    draft.sheetBytes = 0;
    if (options.measure) {
        MeasureCells(file.read, draft);

        // With the file's own problems in its status, escapes and all: what the other files add
        // to it is reckoned once all of them have been read.
        thread_local std::string own;
        own.clear();
        draft.own.appendText(own);
        std::array<std::string_view, kColumns> views;
        ViewRow(ViewOf(draft), own, views);
        draft.sheetBytes = sheet::XlsxRowBytes(index + 1, views, TableColumns());
    }
}

FileFacts FactsOf(const RowDraft& draft, const RowOptions& options,
                  std::vector<std::size_t>& longest)
{
    FileFacts facts;
    facts.fingerprint = draft.fingerprint;
    facts.size = draft.size;
    facts.identifier = draft.identifier;
    facts.replacedColumns = draft.replaced;
    facts.cutColumns = draft.cut;
    facts.status = draft.own.length();
    facts.sheetBytes = draft.sheetBytes;
    if (options.measure) {
        for (std::size_t c = 0; c < draft.cells.size(); ++c) {
            if (c != kStatusColumn)
                longest[c] = std::max<std::size_t>(longest[c], draft.longest[c]);
        }
        facts.identifierLength = sheet::Utf8Characters(draft.cells[kIdColumn]);
    }
    facts.problems = !draft.own.empty() || facts.cutColumns != 0 || facts.replacedColumns != 0;
    return facts;
}

FileFacts ExamineFile(const CollectedFile& file)
{
    FileFacts facts;
    facts.fingerprint = file.fingerprint;
    facts.size = file.size;
    facts.identifier = IdentifierOf(file.read);
    for (std::size_t e = 1; e < kEntries.size(); ++e) {
        const Entry& entry = kEntries[e];
        if (file.read.found.test(e) && entry.text && HasControlByte(file.read.passport.*entry.text))
            facts.replacedColumns |= std::uint64_t{1} << (e + 1);
    }
    Status status = Status::Measuring();
    AddOwnProblems(file, status);
    facts.status = status.length();
    facts.problems = !status.empty() || facts.replacedColumns != 0;
    return facts;
}

SharedIdentifiers::SharedIdentifiers(std::span<const FileFacts> facts, const NameOf& nameOf)
    : shared_(facts.size(), nullptr)
{
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (facts[i].identifier)
            byValue_[*facts[i].identifier].files.push_back(i);
    }
    for (auto& [value, group] : byValue_) {
        if (group.files.size() < 2)
            continue;
        for (const std::size_t i : group.files)
            shared_[i] = &group;
        // A file lists the first of the others: those before the one after them all, or all of
        // them but itself when it is among them.
        group.kept = std::min(group.files.size(), kMaxListedNames + 1);
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < group.kept; ++k)
            bytes += nameOf(group.files[k]).size() + 2;
        group.names.reserve(bytes);
        for (std::size_t k = 0; k < group.kept; ++k) {
            if (k > 0)
                group.names += ", ";
            group.names += nameOf(group.files[k]);
            group.ends[k] = static_cast<std::uint32_t>(group.names.size());
        }
    }
}

void SharedIdentifiers::appendListedNames(std::size_t index, std::string& out) const
{
    const Group& group = *shared_[index];
    const std::string_view names = group.names;
    const auto self = static_cast<std::size_t>(
        std::find(group.files.begin(),
                  group.files.begin() + static_cast<std::ptrdiff_t>(group.kept), index) -
        group.files.begin());
    if (self == group.kept) { // the first ones, as many as are listed
        out += names.substr(0, group.ends[kMaxListedNames - 1]);
        return;
    }
    // Those before it, and those after it.
    if (self > 0)
        out += names.substr(0, group.ends[self - 1]);
    if (self + 1 < group.kept) {
        const std::size_t after = group.ends[self] + 2; // past its ", "
        if (self > 0)
            out += ", ";
        out += names.substr(after, group.ends[group.kept - 1] - after);
    }
}

std::size_t StatusLongestLine(std::size_t index, const FileFacts& facts,
                              const SharedIdentifiers& shared, const RowOptions& options,
                              std::size_t& bytes)
{
    Status status = Status::Measuring(facts.status);
    // The identifier's cell holds no line break, so its length alone tells the message's lines.
    if (shared.group(index) != nullptr) {
        std::string message;
        MakeSharedMessage(std::string(facts.identifierLength, 'x'), shared, index, message);
        status.add(message);
    }
    AddCellMessages(facts.cutColumns, facts.replacedColumns, options.cellLimit, status);
    // A file read again may find that it changed, which the status says besides.
    bytes = status.textBytes() + 1 + kChangedWhileCollected.size();
    return status.longestLine();
}

DraftView ViewOf(const RowDraft& draft)
{
    return {draft.cells.all(),  draft.cells.ends(), draft.own.lines(),
            draft.own.counts(), draft.identifier,   draft.cut,
            draft.replaced,     draft.fingerprint,  draft.grew};
}

bool MakeStatus(std::size_t index, const DraftView& draft, const FileFacts& first,
                const SharedIdentifiers& shared, const RowOptions& options, StatusBuffers& buffers,
                std::string& text)
{
    const bool changed = draft.fingerprint != first.fingerprint;
    // The lines are only listed now: they were measured in the first reading.
    Status& status = buffers.status;
    Status::Counts counts = draft.own;
    counts.measure = false;
    status.assign(counts, draft.ownLines);
    // The files of the same number were found in the first reading: they still are when this one
    // gives the same number.
    const std::vector<std::size_t>* group = shared.group(index);
    if (group != nullptr && (!changed || draft.identifier == first.identifier)) {
        MakeSharedMessage(draft.cell(kIdColumn), shared, index, buffers.message);
        status.add(buffers.message);
    }
    AddCellMessages(draft.cut, draft.replaced, options.cellLimit, status);
    // A file that grew says that it changed already.
    if (changed && !draft.grew)
        status.add(kChangedWhileCollected);
    text.clear();
    status.appendText(text);
    MakePrintable(text);
    if (options.cellLimit > 0)
        text.resize(CutSize(text, options.cellLimit));
    return !status.empty();
}

void AppendCsvDraftRow(const DraftView& draft, std::string_view status, char delimiter,
                       std::string& out)
{
    const std::array<std::string_view, kFirstCsvColumn> first{draft.cell(0), status,
                                                              draft.cell(kIdColumn)};
    sheet::AppendCsvRow(out, first, delimiter, draft.cell(kFirstCsvColumn));
}

void ViewRow(const DraftView& draft, std::string_view status,
             std::array<std::string_view, kColumns>& views)
{
    for (std::size_t c = 0; c < draft.ends.size(); ++c)
        views[c] = c == kStatusColumn ? status : draft.cell(c);
}

} // namespace passport::collect
