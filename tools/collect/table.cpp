#include "tools/collect/table.h"

#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "passport/identifier.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

namespace passport::collect {

namespace {

constexpr std::size_t kIdEntry = 1;
static_assert(kEntries[kIdEntry].text == &TPassport::ID);

// A file can have thousands of faults; a status cell that long helps nobody.
constexpr std::size_t kMaxListedProblems = 50;
constexpr std::size_t kMaxListedNames = 5;

constexpr std::string_view kTxt = ".txt";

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
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == limit) {
            utf8.resize(i);
            return true;
        }
    }
    return false;
}

std::vector<std::string> CheckMessages(const TPassport& passport)
{
    std::vector<std::string> messages;
    for (const std::string_view message : FailedRules(passport))
        messages.push_back(Cp1251ToUtf8(message));
    return messages;
}

std::vector<std::string> ReadMessages(const ReadResult& read)
{
    std::vector<std::string> messages;
    for (const ReadProblem& problem : read.problems) {
        std::string message = Cp1251ToUtf8(problem.message);
        if (problem.line > 0)
            message = "строка " + std::to_string(problem.line) + ": " + message;
        messages.push_back(std::move(message));
    }
    return messages;
}

// Windows, where the files are written, takes "550000.TXT" for "550000.txt"; a name may also
// have been re-encoded to UTF-8 on its way from there.
bool NameMatches(std::string_view name, std::string_view expected)
{
    const std::size_t stem = expected.size() - kTxt.size();
    if (name.size() != expected.size() || name.substr(0, stem) != expected.substr(0, stem))
        return false;
    return std::equal(
        kTxt.begin(), kTxt.end(), name.begin() + std::ptrdiff_t(stem),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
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

// For each file, the other files whose identifiers are the same number.
std::vector<std::vector<std::size_t>> SharedIdentifiers(std::span<const CollectedFile> files)
{
    std::map<std::int32_t, std::vector<std::size_t>> byValue;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].read.found.test(kIdEntry))
            continue;
        if (const std::optional<std::int32_t> value = ParseIdentifier(files[i].read.passport.ID))
            byValue[*value].push_back(i);
    }
    std::vector<std::vector<std::size_t>> shared(files.size());
    for (const auto& [value, group] : byValue) {
        if (group.size() < 2)
            continue;
        for (const std::size_t i : group) {
            for (const std::size_t other : group) {
                if (other != i)
                    shared[i].push_back(other);
            }
        }
    }
    return shared;
}

std::string SharedMessage(std::span<const CollectedFile> files, std::span<const std::size_t> others,
                          std::string_view id)
{
    std::string message = "тот же идентификатор (" + CellText(id) + "), что в файл" +
                          (others.size() == 1 ? "е " : "ах ");
    for (std::size_t k = 0; k < others.size() && k < kMaxListedNames; ++k) {
        if (k > 0)
            message += ", ";
        message += files[others[k]].name;
    }
    if (others.size() > kMaxListedNames)
        message += " и ещё " + std::to_string(others.size() - kMaxListedNames);
    return message;
}

std::string StatusText(const std::vector<std::string>& problems)
{
    if (problems.empty())
        return std::string(kStatusOk);
    std::string status;
    for (std::size_t k = 0; k < problems.size() && k < kMaxListedProblems; ++k) {
        if (k > 0)
            status += '\n';
        status += problems[k];
    }
    if (problems.size() > kMaxListedProblems)
        status += "\nи ещё ошибок: " + std::to_string(problems.size() - kMaxListedProblems);
    return status;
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
    const std::vector<std::vector<std::size_t>> shared = SharedIdentifiers(files);

    for (std::size_t i = 0; i < files.size(); ++i) {
        const CollectedFile& file = files[i];
        const ReadResult& read = file.read;
        std::vector<std::string> problems = ReadMessages(read);
        // A file of which nothing could be read would only repeat every required field.
        if (read.found.any()) {
            for (std::string& message : CheckMessages(read.passport))
                problems.push_back(std::move(message));
        }
        if (std::optional<std::string> mismatch = NameMismatch(file))
            problems.push_back(std::move(*mismatch));
        if (!shared[i].empty())
            problems.push_back(SharedMessage(files, shared[i], read.passport.ID));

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
                problems.push_back("поле «" + table.columns[row.size() - 1].title + "» длиннее " +
                                   std::to_string(cellLimit) + " знаков: в таблице оно обрезано");
            }
        }
        row[1] = StatusText(problems);
        if (cellLimit > 0)
            CutToLimit(row[1], cellLimit);
        if (!problems.empty())
            ++table.rowsWithProblems;
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace passport::collect
