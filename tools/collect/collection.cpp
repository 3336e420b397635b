#include "tools/collect/collection.h"

#include "tools/collect/pool/ordered_pool.h"
#include "tools/collect/pool/thread_count.h"
#include "tools/collect/progress.h"
#include "tools/collect/summary.h"

#include <algorithm>
#include <memory>

namespace passport::collect {

namespace {

// Files are small: past this many threads the disk and the kernel's locks, not the parser, set
// the pace.
constexpr unsigned kMaxThreads = 16;

// A reading thread holds two files open at once: the folder it reads in and the file it reads.
// The rest of the tool holds a few: the standard streams, the table's folder and its temporary
// file, and what the C library may open; this leaves them room.
constexpr unsigned kFilesPerThread = 2;
constexpr unsigned kOtherFiles = 16;

// A thread takes this many files at a time, of one folder mostly, so that it opens the folder
// once for them.
constexpr std::size_t kBatchRows = 64;

// Batches made and not yet taken, for each thread: enough that a slow batch does not stall the
// others, few enough that rows in flight take little memory. Their text is bounded too, so that
// batches of large rows do not pile up while one before them is still being made.
constexpr std::size_t kBatchesPerThread = 4;
constexpr std::size_t kBytesInFlight = std::size_t{64} << 20;

// The first reading leaves only a few facts behind each batch: more of them may wait for one
// slow batch before them.
constexpr std::size_t kFirstBatchesPerThread = 16;

std::size_t Batches(std::size_t files)
{
    return (files + kBatchRows - 1) / kBatchRows;
}

std::vector<FileFacts> FirstReading(const FileSource& source, const RowOptions& options,
                                    std::vector<std::size_t>& longest)
{
    const std::size_t files = source.size();
    std::vector<FileFacts> facts(files);
    longest.assign(options.measure ? TableColumns().size() : 0, 0);

    // This thread only counts the batches as they come: every reading thread gets a core. With
    // one, it reads them itself. Each file goes to exactly one thread, which alone writes its
    // facts; each thread measures lines on its own, and the longest are taken at the end. What
    // the threads use is made before them, so that it outlives them.
    const unsigned threads = ReadingThreads(files);
    const auto caches = std::make_unique<FolderCache[]>(threads);
    std::vector<std::vector<std::size_t>> measured(threads, longest);
    Progress progress(files, "Прочитано файлов");
    std::size_t done = 0;
    pool::OrderedPool<std::size_t> readers(
        threads == 1 ? 0 : threads, {threads * kFirstBatchesPerThread}, [&](std::size_t rows) {
            done += rows;
            progress.update(done);
        });
    for (std::size_t b = 0; b < Batches(files); ++b) {
        readers.submit([&, b](unsigned worker) {
            const std::size_t first = b * kBatchRows;
            const std::size_t end = std::min(files, first + kBatchRows);
            for (std::size_t i = first; i < end; ++i)
                facts[i] = ExamineFile(source.read(i, caches[worker]), options, measured[worker]);
            return end - first;
        });
    }
    readers.finish();
    for (const std::vector<std::size_t>& mine : measured) {
        for (std::size_t c = 0; c < mine.size(); ++c)
            longest[c] = std::max(longest[c], mine[c]);
    }
    return facts;
}

// Files read already, each given again as it is.
class MemorySource final : public FileSource {
public:
    explicit MemorySource(std::span<const CollectedFile> files) : files_(files) {}
    std::size_t size() const override { return files_.size(); }
    const std::string& name(std::size_t index) const override { return files_[index].name; }
    CollectedFile read(std::size_t index, FolderCache&) const override { return files_[index]; }

private:
    std::span<const CollectedFile> files_;
};

} // namespace

CollectedFile InputSource::read(std::size_t index, FolderCache& folders) const
{
    return ReadInput(inputs_[index], kMaxListedProblems, folders);
}

unsigned ReadingThreads(std::size_t files)
{
    const unsigned cpus = std::min(pool::UsableCpus(), kMaxThreads);
    const unsigned fit = pool::ThreadsWithinFileLimit(cpus, kFilesPerThread, kOtherFiles);
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, std::max(fit, 1u)));
}

Collection::Collection(const FileSource& source, RowOptions options)
    : source_(source), options_(options), facts_(FirstReading(source, options_, longest_)),
      shared_(facts_), problems_(facts_.size())
{
    const NameOf nameOf = [this](std::size_t i) -> const std::string& { return source_.name(i); };
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        problems_[i] = facts_[i].problems || shared_.group(i) != nullptr;
        if (options_.measure)
            longest_[1] =
                std::max(longest_[1], StatusLongestLine(i, facts_[i], shared_, nameOf, options_));
    }
}

void Collection::stream(const Shape& shape, const Take& take)
{
    const std::size_t files = source_.size();
    const NameOf nameOf = [this](std::size_t i) -> const std::string& { return source_.name(i); };

    // This thread takes the rows: it keeps a core of its own. With one, it makes them itself.
    const unsigned threads = ReadingThreads(files);
    const unsigned helpers = threads - 1;
    const auto caches = std::make_unique<FolderCache[]>(std::max(helpers, 1u));
    Progress progress(files, "Записано строк");
    pool::OrderedPool<RowBatch> readers(
        helpers, {threads * kBatchesPerThread, kBytesInFlight},
        [&](RowBatch&& batch) {
            if (!take(batch))
                readers.cancel();
            else
                progress.update(std::min(files, batch.first + kBatchRows));
        },
        [](const RowBatch& batch) { return batch.text.size(); });
    for (std::size_t b = 0; b < Batches(files) && !readers.cancelled(); ++b) {
        readers.submit([&, b](unsigned worker) {
            RowBatch batch;
            batch.first = b * kBatchRows;
            const std::size_t end = std::min(files, batch.first + kBatchRows);
            for (std::size_t i = batch.first; i < end; ++i) {
                bool problems = false;
                std::vector<std::string> row =
                    MakeRow(i, source_.read(i, caches[worker]), facts_[i], shared_, nameOf,
                            options_, problems);
                problems_[i] = problems;
                shape(std::move(row), batch);
            }
            return batch;
        });
    }
    readers.finish();
}

TableSummary Collection::summary() const
{
    TableSummary summary;
    summary.rows = problems_.size();
    for (std::size_t i = 0; i < problems_.size(); ++i) {
        if (problems_[i] == 0)
            continue;
        if (++summary.rowsWithProblems <= kSummaryNames)
            summary.firstWithProblems.push_back(source_.name(i));
    }
    return summary;
}

Table BuildTable(std::span<const CollectedFile> files, std::size_t cellLimit)
{
    const MemorySource source(files);
    Collection collection(source, {cellLimit, false});
    Table table{TableColumns(), {}, 0};
    table.rows.reserve(files.size());
    collection.stream([](std::vector<std::string>&& row,
                         RowBatch& batch) { batch.rows.push_back(std::move(row)); },
                      [&](RowBatch& batch) {
                          for (std::vector<std::string>& row : batch.rows)
                              table.rows.push_back(std::move(row));
                          return true;
                      });
    table.rowsWithProblems = collection.summary().rowsWithProblems;
    return table;
}

} // namespace passport::collect
