// passport-collect: gathers passport files into one table, with every problem found in them.

#include "tools/collect/arguments.h"
#include "tools/collect/csv.h"
#include "tools/collect/inputs.h"
#include "tools/collect/output.h"
#include "tools/collect/progress.h"
#include "tools/collect/table.h"
#include "tools/collect/xlsx.h"

#include <cstdio>
#include <exception>
#include <span>
#include <unistd.h>
#include <variant>

namespace {

using namespace passport;
using namespace passport::collect;

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitFailure = 2;

void Say(const std::string& message)
{
    std::fprintf(stderr, "passport-collect: %s\n", message.c_str());
}

std::vector<CollectedFile> ReadAll(const std::vector<InputFile>& inputs)
{
    std::vector<CollectedFile> files;
    files.reserve(inputs.size());
    Progress progress(inputs.size());
    for (const InputFile& input : inputs) {
        files.push_back({input.name, input.path.filename().string(), ReadPassportFile(input.path)});
        progress.advance();
    }
    return files;
}

std::optional<std::string> WriteTable(const Table& table, const Arguments& arguments)
{
    if (arguments.output.empty())
        return WriteToStandardOutput(FormatCsv(table));
    if (arguments.format == TableFormat::Xlsx) {
        return ReplaceFile(arguments.output, [&](const std::filesystem::path& path) {
            return WriteXlsx(table, path);
        });
    }
    return ReplaceFile(arguments.output, [&](const std::filesystem::path& path) {
        return WriteBytes(path, FormatCsv(table));
    });
}

int Run(std::span<const char* const> args)
{
    const std::variant<Arguments, std::string> parsed = ParseArguments(args);
    if (const std::string* usageError = std::get_if<std::string>(&parsed)) {
        Say(*usageError);
        std::fputs(("\n" + UsageText()).c_str(), stderr);
        return kExitFailure;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    if (arguments.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }

    const Inputs inputs = FindInputs(arguments.inputs);
    for (const std::string& error : inputs.errors)
        Say(error);
    if (!inputs.errors.empty())
        return kExitFailure;
    for (const std::string& notice : inputs.notices)
        Say(notice);

    const Table table = BuildTable(ReadAll(inputs.files),
                                   arguments.format == TableFormat::Xlsx ? kXlsxCellLimit : 0);
    const std::string target = arguments.output.empty() ? "стандартный вывод" : arguments.output;
    if (const std::optional<std::string> failure = WriteTable(table, arguments)) {
        Say("таблицу не удалось записать в " + target + ": " + *failure);
        return kExitFailure;
    }
    if (!arguments.output.empty() && isatty(STDERR_FILENO) == 1) {
        Say("таблица записана в " + target + ": файлов " + std::to_string(table.rows.size()) +
            ", из них с ошибками " + std::to_string(table.rowsWithProblems));
    }
    return table.rowsWithProblems > 0 ? kExitProblems : kExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        return Run(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    } catch (const std::exception& error) {
        Say(std::string("непредвиденная ошибка: ") + error.what());
        return kExitFailure;
    }
}
