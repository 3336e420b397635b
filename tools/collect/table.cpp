#include "tools/collect/table.h"

#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "passport/identifier.h"
#include "tools/collect/inputs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace passport::collect {

namespace {

constexpr std::size_t kIdEntry = 1;
static_assert(kEntries[kIdEntry].text == &TPassport::ID);

constexpr std::size_t kMaxListedNames = 5;

// Well-formed UTF-8 with no control character but tab, LF and CR; each malformed sequence and
// each other control character becomes U+FFFD.
void MakePrintable(std::string& utf8)
{
    const auto bad = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r');
    };
    if (std::none_of(utf8.begin(), utf8.end(), bad))
        return;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        if (step.valid && (step.codePoint >= 0x20 || !bad(static_cast<char>(step.codePoint))))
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

// The lines of a status cell: the first kMaxListedProblems problems, in order, and a count of
// the rest. Once one problem has been left out, every later one is only counted as well.
class Status {
public:
    void add(std::string problem)
    {
        ++count_;
        if (more_ == 0 && lines_.size() < kMaxListedProblems)
            lines_.push_back(std::move(problem));
        else
            ++more_;
    }
    void addUnlisted(std::size_t count)
    {
        count_ += count;
        more_ += count;
    }
    bool empty() const { return count_ == 0; }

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
            status += "\nи ещё " + ProblemCount(more_);
        return status;
    }

private:
    std::vector<std::string> lines_;
    std::size_t count_ = 0;
    std::size_t more_ = 0;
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

// For each file, the files whose identifiers are the same number as its own, itself among them,
// when there are at least two; files of one number share one list, so this takes linear space.
std::vector<const std::vector<std::size_t>*>
SharedIdentifiers(std::span<const CollectedFile> files,
                  std::map<std::int32_t, std::vector<std::size_t>>& byValue)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].read.found.test(kIdEntry))
            continue;
        if (const std::optional<std::int32_t> value = ParseIdentifier(files[i].read.passport.ID))
            byValue[*value].push_back(i);
    }
    std::vector<const std::vector<std::size_t>*> shared(files.size(), nullptr);
    for (const auto& [value, group] : byValue) {
        if (group.size() < 2)
            continue;
        for (const std::size_t i : group)
            shared[i] = &group;
    }
    return shared;
}

std::string SharedMessage(std::span<const CollectedFile> files,
                          const std::vector<std::size_t>& group, std::size_t self)
{
    const std::size_t others = group.size() - 1;
    std::string message = "тот же идентификатор (" + CellText(files[self].read.passport.ID) +
                          "), что в файл" + (others == 1 ? "е " : "ах ");
    std::size_t listed = 0;
    for (const std::size_t other : group) {
        if (other == self)
            continue;
        if (listed == kMaxListedNames)
            break;
        if (listed++ > 0)
            message += ", ";
        message += files[other].name;
    }
    if (others > kMaxListedNames)
        message += " и ещё " + std::to_string(others - kMaxListedNames);
    return message;
}

std::vector<Column> Columns()
{
    std::vector<Column> columns{{"Файл", false}, {"Состояние", true}};
    for (const Entry& entry : kFields)
        columns.push_back({Cp1251ToUtf8(entry.label), entry.kind == FieldKind::Memo});
    return columns;
}

} // namespace

Table BuildTable(std::span<const CollectedFile> files, std::size_t cellLimit)
{
    Table table;
    table.columns = Columns();
    table.rows.reserve(files.size());
    std::map<std::int32_t, std::vector<std::size_t>> byValue;
    const std::vector<const std::vector<std::size_t>*> shared = SharedIdentifiers(files, byValue);

    for (std::size_t i = 0; i < files.size(); ++i) {
        const CollectedFile& file = files[i];
        const ReadResult& read = file.read;
        Status status;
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
        if (shared[i] != nullptr)
            status.add(SharedMessage(files, *shared[i], i));

        std::vector<std::string> row;
        row.reserve(table.columns.size());
        row.push_back(file.name);
        row.emplace_back(); // the status, once the cells are known
        for (std::size_t e = 1; e < kEntries.size(); ++e) {
            const Entry& entry = kEntries[e];
            if (!read.found.test(e))
                row.emplace_back();
            else if (entry.flag)
                row.emplace_back(read.passport.*entry.flag ? "да" : "нет");
            else
                row.push_back(CellText(read.passport.*entry.text));
            if (cellLimit > 0 && CutToLimit(row.back(), cellLimit)) {
                status.add("поле «" + table.columns[row.size() - 1].title + "» длиннее " +
                           std::to_string(cellLimit) + " знаков: в таблице оно обрезано");
            }
        }
        row[1] = status.text();
        for (std::string& cell : row)
            MakePrintable(cell);
        if (cellLimit > 0)
            CutToLimit(row[1], cellLimit);
        if (!status.empty())
            ++table.rowsWithProblems;
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace passport::collect
