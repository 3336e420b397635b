// passport-collect: gathers passport files into one table, with every problem found in them.

#include "tools/collect/arguments.h"
#include "tools/collect/collection.h"
#include "tools/collect/console.h"
#include "tools/collect/inputs.h"
#include "tools/collect/interruption.h"
#include "tools/collect/names.h"
#include "tools/collect/output.h"
#include "tools/collect/pool/thread_count.h"
#include "tools/collect/sheet/csv.h"
#include "tools/collect/sheet/xlsx.h"
#include "tools/collect/summary.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table.h"
#include "tools/collect/xlsx_table.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <new>
#include <span>
#include <system_error>
#include <utility>
#include <variant>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace passport;
using namespace passport::collect;

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitFailure = 2;
// Standard output's reader went before the table was whole, as `head` goes once it has its lines:
// the tool stops without a word, with the code of a program that SIGPIPE ended, as is usual.
constexpr int kExitReaderGone = 128 + 13;

// Arguments whose folders the usual limit of open files holds beside the reading threads.
constexpr std::size_t kArgumentsWithinLimit = 16;

// Every message names files and arguments as strangers made them: none of their bytes may act on
// a terminal.
void Say(const std::string& message)
{
    console::Write(console::Stream::Error, TerminalText("passport-collect: " + message) + "\n");
}

// The rows of the second reading as CSV, to standard output or into the file.
std::optional<std::string> WriteCsv(Collection& collection, const Arguments& arguments,
                                    TableFile* file)
{
    // The collection's drafts hold their rows' CSV text (RowOptions::csvDelimiter): no shape.
    const char delimiter = arguments.delimiter;
    const Collection::Shape shape;
    const std::string header = sheet::CsvHeader(TableColumns(), delimiter);
    if (file == nullptr) {
        std::optional<std::string> failure = WriteToStandardOutput(header);
        if (!failure) {
            collection.stream(
                shape,
                [&](RowBatch& batch) {
                    failure = WriteToStandardOutput(batch.text);
                    return !failure;
                },
                Collection::Taking::Little);
        }
        return failure;
    }
    return file->write([&](const ByteSink& write) {
        write(header);
        collection.stream(
            shape,
            [&](RowBatch& batch) {
                write(batch.text);
                return true;
            },
            Collection::Taking::Little);
    });
}

// The rows of the second reading into a workbook, made as they come: the reading threads write
// their rows' XML, which is deflated on every core on its way into the file.
std::optional<std::string> WriteXlsx(Collection& collection, std::size_t rows, unsigned threads,
                                     TableFile& file)
{
    const std::vector<Column>& columns = TableColumns();
    const std::vector<double> widths = ColumnWidths(columns, collection.longestLines());
    return file.write([&](const ByteSink& write) {
        // Deflating a row's XML takes about twice what reading its file and making the row take
        // once the first reading has kept it: two threads of every three cores deflate, beside
        // the reading threads, which the system lets take turns with them. On one core this
        // thread deflates.
        const unsigned deflating = threads == 1 ? 0 : threads - threads / 3;
        try {
            sheet::XlsxBook book(write, kSheetName, deflating, std::time(nullptr));
            book.begin(columns, widths, rows, collection.sheetBytes());
            collection.stream(
                [&](RowView row, RowBatch& batch) {
                    // The batch's heights count its rows so far.
                    const std::size_t index = batch.first + batch.heights.size();
                    batch.heights.push_back(sheet::RowHeight(row, columns, widths));
                    sheet::AppendXlsxRow(batch.text, index + 1, row, columns, batch.heights.back());
                },
                [&](RowBatch& batch) {
                    book.add(std::move(batch.text));
                    return true;
                },
                // Taking a batch hands its text on, and costs little: the batches are as large
                // as a segment or so, which is deflated where it stands, not copied.
                Collection::Taking::Little);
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
        console::Write(console::Stream::Error, ShortUsageText());
        return kExitFailure;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    if (arguments.help) {
        console::Write(console::Stream::Output, UsageText());
        return kExitOk;
    }
    if (arguments.version) {
        console::Write(console::Stream::Output, VersionText());
        return kExitOk;
    }

    const bool toFile = !arguments.output.empty();
    const std::string target = toFile ? DisplayName(arguments.output) : "стандартный вывод";
    // Before any other thread, which inherits the signals blocked.
    interruption::Start(toFile ? target : std::string());
    // The folders of the arguments stay open to the end: many of them get room of their own,
    // so that the reading threads keep what the limit gives them.
    if (arguments.inputs.size() > kArgumentsWithinLimit)
        pool::RaiseFileLimitBy(static_cast<unsigned>(arguments.inputs.size()));

    // The table's folder and name are tried first, so that a mistake in them costs no reading.
    std::optional<TableFile> file;
    if (toFile) {
        file.emplace(arguments.output);
        if (file->failure()) {
            Say("таблицу не удалось записать в " + target + ": " + *file->failure());
            return kExitFailure;
        }
    }
    const Inputs inputs = FindInputs(arguments.inputs);
    for (const std::string& error : inputs.errors)
        Say(error);
    if (!inputs.errors.empty())
        return kExitFailure;
    for (const std::string& notice : inputs.notices)
        Say(notice);
    // An empty folder is most often a wrong one, or a disk not mounted: yesterday's table is
    // worth more than an empty one.
    if (inputs.files.empty()) {
        Say("не найдено ни одного файла *.txt: таблица " +
            (!toFile ? std::string("не выведена")
             : file->existed() ? target + " не записана, прежняя осталась как была"
                               : target + " не записана"));
        return kExitFailure;
    }
    const unsigned threads = ReadingThreads(inputs.files.size());
    if (threads == 0) {
        Say("предел открытых файлов (ulimit -n) так мал, что читать файлы не может ни один "
            "поток: таблица не " +
            std::string(toFile ? "записана" : "выведена"));
        return kExitFailure;
    }

    // A sheet too small for the files is said before any of them is read.
    const bool xlsx = arguments.format == TableFormat::Xlsx;
    if (xlsx) {
        if (const std::optional<std::string> tooMany =
                XlsxSizeFailure(TableColumns().size(), inputs.files.size(),
                                DisplayName(CsvInPlaceOf(arguments.output)))) {
            Say("таблицу не удалось записать в " + target + ": " + *tooMany);
            return kExitFailure;
        }
    }
    const InputSource source(inputs);
    std::optional<std::string> failure;
    TableSummary table;
    try {
        Collection collection(
            source,
            {xlsx ? kXlsxCellLimit : 0, xlsx, KeptRowsBudget(), xlsx ? '\0' : arguments.delimiter},
            threads);
        failure = xlsx ? WriteXlsx(collection, inputs.files.size(), threads, *file)
                       : WriteCsv(collection, arguments, file ? &*file : nullptr);
        table = collection.summary();
    } catch (const RunFailure& stop) {
        interruption::Finish();
        Say("таблицу не удалось собрать: " + stop.message + ": таблица не " +
            (toFile ? "записана в " + target : std::string("выведена до конца")));
        return kExitFailure;
    }
    interruption::Finish();
    if (failure && !toFile && ReaderOfOutputGone())
        return kExitReaderGone;
    if (failure)
        Say("таблицу не удалось записать в " + target + ": " + *failure);
    else if (toFile)
        Say("таблица записана в " + target);
    for (const std::string& line : SummaryLines(table, !failure))
        Say(line);
    if (failure)
        return kExitFailure;
    return table.rowsWithProblems > 0 ? kExitProblems : kExitOk;
}

// The memory of a large file's bytes and cells goes back to the system as soon as it is freed.
// The C library otherwise keeps such blocks in each thread's own heap, for the next one of their
// size, once one of them was freed: with every thread reading large files, the process would hold
// several times what it uses. Smaller blocks, a workbook's segments among them, stay in the heaps,
// which keep what they free up to the size that the library would keep for them.
void ReturnLargeBlocks()
{
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    ReturnLargeBlocks();
    GuardStandardDescriptors();
    try {
        const std::vector<std::string> arguments = console::Arguments(argc, argv);
        std::vector<const char*> args;
        for (const std::string& argument : arguments)
            args.push_back(argument.c_str());
        return Run(args);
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
