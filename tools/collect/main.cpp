// passport-collect: gathers passport files into one table, with every problem found in them.

#include "tools/collect/arguments.h"
#include "tools/collect/collection.h"
#include "tools/collect/inputs.h"
#include "tools/collect/output.h"
#include "tools/collect/sheet/csv.h"
#include "tools/collect/sheet/xlsx.h"
#include "tools/collect/summary.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table.h"
#include "tools/collect/xlsx_table.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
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
        sheet::AppendCsvRow(batch.text, row, delimiter);
    };
    const std::string header = sheet::CsvHeader(TableColumns(), delimiter);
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

// The rows of the second reading into a workbook, made as they come: the reading threads write
// their rows' XML, which is deflated on every core on its way into the file.
std::optional<std::string> WriteXlsx(Collection& collection, std::size_t rows,
                                     const Arguments& arguments)
{
    const std::vector<Column>& columns = TableColumns();
    if (std::optional<std::string> failure = XlsxSizeFailure(columns.size(), rows))
        return failure;
    const std::vector<double> widths = ColumnWidths(columns, collection.longestLines());
    return WriteTableFile(arguments.output, [&](const ByteSink& write) {
        // The reading threads keep every core busy, and deflating is a small part of their
        // work: a thread for every three cores keeps up with them, and more would only take
        // cores from the readers, whose rows the book waits for in order. With fewer cores this
        // thread deflates between the batches that it takes.
        try {
            sheet::XlsxBook book(write, kSheetName, ReadingThreads(rows) / 3, std::time(nullptr));
            book.begin(columns, widths, rows);
            collection.stream(
                [&](std::vector<std::string>&& row, RowBatch& batch) {
                    // The batch's heights count its rows so far.
                    const std::size_t index = batch.first + batch.heights.size();
                    batch.heights.push_back(sheet::RowHeight(row, columns, widths));
                    sheet::AppendXlsxRow(batch.text, index + 1, row, columns, batch.heights.back());
                },
                [&](RowBatch& batch) {
                    book.add(batch.text);
                    return true;
                });
            book.finish();
        } catch (const sheet::Error& error) {
            throw SourceFailure{SheetErrorText(error)};
        }
    });
}

int Run(std::span<const char* const> args)
{
    const std::variant<Arguments, std::string> parsed = ParseArguments(args);
    if (const std::string* usageError = std::get_if<std::string>(&parsed)) {
        Say(*usageError);
        std::fputs(ShortUsageText().c_str(), stderr);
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
