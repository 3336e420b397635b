#include "tools/collect/table.h"

#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "passport/identifier.h"
#include "tools/collect/inputs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace passport::collect {

namespace {

constexpr std::size_t kIdEntry = 1;
static_assert(kEntries[kIdEntry].text == &TPassport::ID);

constexpr std::size_t kMaxListedNames = 5;

// The controls of both halves of Latin-1 and DEL, but for tab, LF and CR, which a cell may hold.
bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
}

// The same of a byte of Windows-1251, whose 0x98 stands for U+0098.
bool IsControlByte(unsigned char byte)
{
    return IsControl(cp1251::CodePointOf(byte));
}

// Well-formed UTF-8 with no control character but tab, LF and CR; each malformed sequence and
// each other control character becomes U+FFFD. Most cells need nothing of it: they are only
// scanned.
void MakePrintable(std::string& utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x7F && !IsControl(byte)) {
            ++pos;
            continue;
        }
        const Utf8Step step = DecodeUtf8(utf8, pos);
        if (!step.valid || IsControl(step.codePoint))
            break;
        pos += step.length;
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

// Memo lines are joined by CR LF in the file; a spreadsheet cell breaks its lines at LF alone.
std::string CellText(std::string_view cp1251)
{
    std::string text = Cp1251ToUtf8(cp1251);
    if (text.find('\r') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

// Cuts `utf8` after `limit` characters; says whether it did.
bool CutToLimit(std::string& utf8, std::size_t limit)
{
    const std::size_t size = Utf8PrefixSize(utf8, limit);
    if (size == utf8.size())
        return false;
    utf8.resize(size);
    return true;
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

// The characters of the longest line of a cell as the table will show it, as far as they are
// measured.
std::size_t MeasuredLongestLine(std::string text)
{
    MakePrintable(text);
    return std::min(LongestLine(text), kMeasuredLength);
}

// The lines of a status cell: the first kMaxListedProblems problems, in order, and a count of
// the rest. Once one problem has been left out, every later one is only counted as well. A status
// that only measures keeps the length of its longest line instead of the lines.
class Status {
public:
    Status() = default;
    static Status Measuring(StatusLength length = {})
    {
        Status status;
        status.measuring_ = true;
        status.count_ = length.count;
        status.listed_ = length.listed;
        status.longest_ = length.longest;
        status.more_ = length.count - length.listed;
        return status;
    }

    void add(std::string problem)
    {
        ++count_;
        if (more_ == 0 && listed_ < kMaxListedProblems) {
            ++listed_;
            if (measuring_)
                longest_ = std::max(longest_, MeasuredLongestLine(std::move(problem)));
            else
                lines_.push_back(std::move(problem));
        } else {
            ++more_;
        }
    }
    void addUnlisted(std::size_t count)
    {
        count_ += count;
        more_ += count;
    }
    bool empty() const { return count_ == 0; }
    StatusLength length() const { return {count_, listed_, longest_}; }

    std::string text() const
    {
        if (count_ == 0)
            return std::string(kStatusOk);
        std::string status;
        for (const std::string& line : lines_) {
            if (!status.empty())
                status += '\n';
            status += line;
        }
        if (more_ > 0)
            status += "\n" + moreLine();
        return status;
    }

    std::size_t longestLine() const
    {
        if (count_ == 0)
            return kStatusOk.size();
        return more_ == 0 ? longest_ : std::max(longest_, MeasuredLongestLine(moreLine()));
    }

private:
    std::string moreLine() const { return "и ещё " + ProblemCount(more_); }

    std::vector<std::string> lines_;
    std::size_t count_ = 0;
    std::size_t listed_ = 0;
    std::size_t more_ = 0;
    std::size_t longest_ = 0;
    bool measuring_ = false;
};

std::vector<std::string> CheckMessages(const TPassport& passport)
{
    std::vector<std::string> messages;
    for (const std::string_view message : FailedRules(passport))
        messages.push_back(Cp1251ToUtf8(message));
    return messages;
}

void AddReadProblems(const ReadResult& read, Status& status)
{
    for (const ReadProblem& problem : read.problems) {
        std::string message = Cp1251ToUtf8(problem.message);
        if (problem.line > 0)
            message = "строка " + std::to_string(problem.line) + ": " + message;
        status.add(std::move(message));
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
    if (read.found.any()) {
        for (std::string& message : CheckMessages(read.passport))
            status.add(std::move(message));
    }
    if (std::optional<std::string> mismatch = NameMismatch(file))
        status.add(std::move(*mismatch));
}

std::optional<std::int32_t> IdentifierOf(const ReadResult& read)
{
    return read.found.test(kIdEntry) ? ParseIdentifier(read.passport.ID) : std::nullopt;
}

// `identifier` is the text of the file's own identifier cell.
std::string SharedMessage(std::string_view identifier, const std::vector<std::size_t>& group,
                          std::size_t self, const NameOf& nameOf)
{
    const std::size_t others = group.size() - 1;
    std::string message = "тот же идентификатор (" + std::string(identifier) + "), что в файл" +
                          (others == 1 ? "е " : "ах ");
    std::size_t listed = 0;
    for (const std::size_t other : group) {
        if (other == self)
            continue;
        if (listed == kMaxListedNames)
            break;
        if (listed++ > 0)
            message += ", ";
        message += nameOf(other);
    }
    if (others > kMaxListedNames)
        message += " и ещё " + std::to_string(others - kMaxListedNames);
    return message;
}

std::string CutMessage(std::size_t column, std::size_t cellLimit)
{
    return "поле «" + TableColumns()[column].title + "» длиннее " + std::to_string(cellLimit) +
           " знаков: в таблице оно обрезано";
}

// The row's cells after the name and the status, cut to the limit; bit c of `cut` is set for
// each column c whose cell was.
void AddFieldCells(const ReadResult& read, std::size_t cellLimit, std::vector<std::string>& row,
                   std::uint64_t& cut)
{
    static_assert(kEntries.size() + 1 <= 64, "a bit for each column");
    for (std::size_t e = 1; e < kEntries.size(); ++e) {
        const Entry& entry = kEntries[e];
        if (!read.found.test(e)) {
            row.emplace_back();
        } else if (entry.flag) {
            row.emplace_back(read.passport.*entry.flag ? "да" : "нет");
        } else {
            // Every byte is a character of the cell, but a CR LF pair, which is one: a cell that
            // is cut needs no more of its text than twice the limit, however long the field.
            std::string_view text = read.passport.*entry.text;
            if (cellLimit > 0)
                text = text.substr(0, 2 * cellLimit + 2);
            row.push_back(CellText(text));
        }
        if (cellLimit > 0 && CutToLimit(row.back(), cellLimit))
            cut |= std::uint64_t{1} << (row.size() - 1);
    }
}

// Bit c is set for each column c whose cell has a character that the table cannot show.
std::uint64_t ReplacedColumns(const ReadResult& read)
{
    std::uint64_t replaced = 0;
    for (std::size_t e = 1; e < kEntries.size(); ++e) {
        const Entry& entry = kEntries[e];
        if (!read.found.test(e) || entry.flag)
            continue;
        const std::string& text = read.passport.*entry.text;
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return IsControlByte(static_cast<unsigned char>(c)); }))
            replaced |= std::uint64_t{1} << (e + 1);
    }
    return replaced;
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

std::string ReplacedMessage(std::size_t column)
{
    return "поле «" + TableColumns()[column].title +
           "» содержит управляющие символы: в таблице они заменены знаком «\uFFFD»";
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

std::vector<Column> MakeColumns()
{
    std::vector<Column> columns{{"Файл", false}, {"Состояние", true}};
    for (const Entry& entry : kFields)
        columns.push_back({Cp1251ToUtf8(entry.label), entry.kind == FieldKind::Memo});
    return columns;
}

} // namespace

const std::vector<Column>& TableColumns()
{
    static const std::vector<Column> columns = MakeColumns();
    return columns;
}

std::size_t LongestLine(std::string_view utf8)
{
    std::size_t longest = 0;
    for (std::size_t pos = 0; pos <= utf8.size();) {
        std::size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos)
            end = utf8.size();
        longest = std::max(longest, Utf8Length(utf8.substr(pos, end - pos)));
        pos = end + 1;
    }
    return longest;
}

FileFacts ExamineFile(const CollectedFile& file, const RowOptions& options,
                      std::vector<std::size_t>& longest)
{
    FileFacts facts;
    facts.fingerprint = file.fingerprint;
    facts.size = file.size;
    facts.identifier = IdentifierOf(file.read);
    facts.replacedColumns = ReplacedColumns(file.read);
    Status status = Status::Measuring();
    AddOwnProblems(file, status);
    if (options.cellLimit > 0 || options.measure) {
        std::vector<std::string> row{file.name, {}};
        row.reserve(TableColumns().size());
        AddFieldCells(file.read, options.cellLimit, row, facts.cutColumns);
        if (options.measure) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c != 1)
                    longest[c] = std::max(longest[c], MeasuredLongestLine(std::move(row[c])));
            }
            if (file.read.found.test(kIdEntry))
                facts.identifierLength = Utf8Length(CellText(file.read.passport.ID));
        }
    }
    facts.status = status.length();
    facts.problems = !status.empty() || facts.cutColumns != 0 || facts.replacedColumns != 0;
    return facts;
}

SharedIdentifiers::SharedIdentifiers(std::span<const FileFacts> facts)
    : shared_(facts.size(), nullptr)
{
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (facts[i].identifier)
            byValue_[*facts[i].identifier].push_back(i);
    }
    for (const auto& [value, group] : byValue_) {
        if (group.size() < 2)
            continue;
        for (const std::size_t i : group)
            shared_[i] = &group;
    }
}

std::size_t StatusLongestLine(std::size_t index, const FileFacts& facts,
                              const SharedIdentifiers& shared, const NameOf& nameOf,
                              const RowOptions& options)
{
    Status status = Status::Measuring(facts.status);
    // The identifier's cell holds no line break, so its length alone tells the message's lines.
    if (const std::vector<std::size_t>* group = shared.group(index))
        status.add(SharedMessage(std::string(facts.identifierLength, 'x'), *group, index, nameOf));
    AddCellMessages(facts.cutColumns, facts.replacedColumns, options.cellLimit, status);
    return status.longestLine();
}

std::vector<std::string> MakeRow(std::size_t index, const CollectedFile& file,
                                 const FileFacts& first, const SharedIdentifiers& shared,
                                 const NameOf& nameOf, const RowOptions& options, bool& problems)
{
    const ReadResult& read = file.read;
    const bool changed = file.fingerprint != first.fingerprint;
    Status status;
    AddOwnProblems(file, status);
    // The files of the same number were found in the first reading: they still are when this one
    // gives the same number.
    const std::vector<std::size_t>* group = shared.group(index);
    if (group != nullptr && (!changed || IdentifierOf(read) == first.identifier))
        status.add(SharedMessage(CellText(read.passport.ID), *group, index, nameOf));

    std::vector<std::string> row{file.name, {}};
    row.reserve(TableColumns().size());
    std::uint64_t cut = 0;
    AddFieldCells(read, options.cellLimit, row, cut);
    AddCellMessages(cut, ReplacedColumns(read), options.cellLimit, status);
    // A file that grew says that it changed already.
    if (changed && file.refusal != kGrewWhileCollected)
        status.add(std::string(kChangedWhileCollected));
    row[1] = status.text();
    for (std::string& cell : row)
        MakePrintable(cell);
    if (options.cellLimit > 0)
        CutToLimit(row[1], options.cellLimit);
    problems = !status.empty();
    return row;
}

} // namespace passport::collect
