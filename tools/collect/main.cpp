// passport-collect: gathers passport files into one table, with every problem found in them.

#include "tools/collect/arguments.h"
#include "tools/collect/collection.h"
#include "tools/collect/csv.h"
#include "tools/collect/inputs.h"
#include "tools/collect/output.h"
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

// The rows of the second reading as CSV, to standard output or into the file.
std::optional<std::string> WriteCsv(Collection& collection, const Arguments& arguments)
{
    const char delimiter = arguments.delimiter;
    const Collection::Shape shape = [delimiter](std::vector<std::string>&& row, RowBatch& batch) {
        AppendCsvRow(batch.text, row, delimiter);
    };
    const std::string header = CsvHeader(TableColumns(), delimiter);
    if (arguments.output.empty()) {
        std::optional<std::string> failure = WriteToStandardOutput(header);
        if (!failure) {
            collection.stream(shape, [&](RowBatch& batch) {
                failure = WriteToStandardOutput(batch.text);
                return !failure;
            });
        }
        return failure;
    }
    return WriteTableFile(arguments.output, [&](const ByteSink& write) {
        write(header);
        collection.stream(shape, [&](RowBatch& batch) {
            write(batch.text);
            return true;
        });
    });
}

// The rows of the second reading into a workbook, which then takes the file's place.
std::optional<std::string> WriteXlsx(Collection& collection, std::size_t rows,
                                     const Arguments& arguments)
{
    const std::vector<Column>& columns = TableColumns();
    const std::vector<double> widths = ColumnWidths(columns, collection.longestLines());
    XlsxBook book;
    std::optional<std::string> failure = book.begin(columns, widths, rows);
    if (failure)
        return failure;
    collection.stream(
        [&](std::vector<std::string>&& row, RowBatch& batch) {
            batch.heights.push_back(RowHeight(row, columns, widths));
            batch.rows.push_back(std::move(row));
        },
        [&](RowBatch& batch) {
            for (std::size_t r = 0; r < batch.rows.size() && !failure; ++r)
                failure = book.add(batch.rows[r], batch.heights[r]);
            return !failure;
        });
    if (!failure)
        failure = book.finish();
    if (failure)
        return failure;
    return WriteTableFile(arguments.output,
                          FileBytes(book.path(), "книгу Excel не удалось прочитать из временной "
                                                 "папки: "));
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

    const bool xlsx = arguments.format == TableFormat::Xlsx;
    const InputSource source(inputs.files);
    Collection collection(source, {xlsx ? kXlsxCellLimit : 0, xlsx});
    const std::string target =
        arguments.output.empty() ? "стандартный вывод" : DisplayName(arguments.output);
    const std::optional<std::string> failure =
        xlsx ? WriteXlsx(collection, inputs.files.size(), arguments)
             : WriteCsv(collection, arguments);
    const TableSummary table = collection.summary();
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
