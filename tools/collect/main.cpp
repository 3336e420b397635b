// passport-collect: gathers passport files into one table, with every problem found in them.

#include "tools/collect/arguments.h"
#include "tools/collect/csv.h"
#include "tools/collect/inputs.h"
#include "tools/collect/output.h"
#include "tools/collect/read_all.h"
#include "tools/collect/summary.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table.h"
#include "tools/collect/xlsx.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <span>
#include <system_error>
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

std::optional<std::string> WriteTable(const Table& table, const Arguments& arguments)
{
    if (arguments.format == TableFormat::Csv) {
        const std::string bytes = FormatCsv(table, arguments.delimiter);
        return arguments.output.empty() ? WriteToStandardOutput(bytes)
                                        : WriteTableFile(arguments.output, bytes);
    }
    std::string bytes;
    if (std::optional<std::string> failure = FormatXlsx(table, bytes))
        return failure;
    return WriteTableFile(arguments.output, bytes);
}

int Run(std::span<const char* const> args)
{
    const std::variant<Arguments, std::string> parsed = ParseArguments(args);
    if (const std::string* usageError = std::get_if<std::string>(&parsed)) {
        Say(*usageError);
        std::fprintf(stderr, "\n%s", UsageText().c_str());
        return kExitFailure;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    if (arguments.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    if (arguments.version) {
        std::fputs(VersionText().c_str(), stdout);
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
    const std::string target =
        arguments.output.empty() ? "стандартный вывод" : DisplayName(arguments.output);
    const std::optional<std::string> failure = WriteTable(table, arguments);
    if (failure)
        Say("таблицу не удалось записать в " + target + ": " + *failure);
    else if (!arguments.output.empty())
        Say("таблица записана в " + target);
    for (const std::string& line : SummaryLines(table))
        Say(line);
    if (failure)
        return kExitFailure;
    return table.rowsWithProblems > 0 ? kExitProblems : kExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    GuardStandardDescriptors();
    try {
        const auto count = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
        return Run(std::span<const char* const>(argv + (argc > 0 ? 1 : 0), count));
    } catch (const std::bad_alloc&) {
        Say("не удалось собрать таблицу: " + SystemErrorText(ENOMEM));
    } catch (const std::system_error& error) {
        // Threads that cannot start, and the like: the system's error, in the tool's words.
        const std::error_category& category = error.code().category();
        Say("непредвиденная ошибка: " +
            (category == std::generic_category() || category == std::system_category()
                 ? SystemErrorText(error.code().value())
                 : std::string(error.what())));
    } catch (const std::exception& error) {
        Say(std::string("непредвиденная ошибка: ") + error.what());
    }
    return kExitFailure;
}
