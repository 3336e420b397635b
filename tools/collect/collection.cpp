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
// Besides the files open when the threads are counted (the standard streams, the folders of the
// arguments and of the table), the table's temporary file comes, and this leaves room for a few
// that the C library may open.
constexpr unsigned kFilesPerThread = 2;
constexpr unsigned kLaterFiles = 3;

// A thread takes this many files at a time, of one folder mostly, so that it opens the folder
// once for them; in the second reading no more than the bytes below either, as the first reading
// found them, unless a single file has more.
constexpr std::size_t kBatchRows = 64;
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

// What the files of one batch may have grown by in all since the first reading: a file that
// outgrows it is not read again, so that the rows of a batch hold about what was planned for it.
constexpr std::size_t kBatchGrowth = std::size_t{256} << 10;

// The text of a row in the table takes about this much for each byte of its file: a passport's
// Windows-1251 letters become two bytes of UTF-8 each.
constexpr std::size_t kTextPerFileByte = 2;

// Batches made and not yet taken, for each thread: enough that a slow batch does not stall the
// others, few enough that rows in flight take little memory. Their text is bounded too, so that
// batches of large rows do not pile up while one before them is still being made.
constexpr std::size_t kBatchesPerThread = 4;
constexpr std::size_t kBytesInFlight = std::size_t{64} << 20;

// What the reading threads of both readings may hold at once for the large files that they read
// and make rows of: two files of the largest size that a passport may have.
constexpr std::size_t kReadingBudget = 2 * kMaxPassportFileSize * kMemoryPerFileByte;

// The first reading leaves only a few facts behind each batch: more of them may wait for one
// slow batch before them.
constexpr std::size_t kFirstBatchesPerThread = 16;

std::size_t Batches(std::size_t files)
{
    return (files + kBatchRows - 1) / kBatchRows;
}

std::vector<FileFacts> FirstReading(const FileSource& source, const RowOptions& options,
                                    unsigned threads, pool::ByteBudget& budget,
                                    std::vector<std::size_t>& longest)
{
    const std::size_t files = source.size();
    std::vector<FileFacts> facts(files);
    longest.assign(options.measure ? TableColumns().size() : 0, 0);

    // This thread only counts the batches as they come: every reading thread gets a core. With
    // one, it reads them itself. Each file goes to exactly one thread, which alone writes its
    // facts; each thread measures lines on its own, and the longest are taken at the end. What
    // the threads use is made before them, so that it outlives them.
    std::vector<std::unique_ptr<ReadContext>> contexts;
    for (unsigned t = 0; t < threads; ++t)
        contexts.push_back(std::make_unique<ReadContext>(&budget));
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
            ReadContext& context = *contexts[worker];
            for (std::size_t i = first; i < end; ++i) {
                facts[i] = ExamineFile(source.read(i, context), options, measured[worker]);
                context.release();
            }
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
    CollectedFile read(std::size_t index, ReadContext&) const override { return files_[index]; }

private:
    std::span<const CollectedFile> files_;
};

} // namespace

CollectedFile InputSource::read(std::size_t index, ReadContext& context) const
{
    return ReadInput(inputs_.files[index], inputs_.roots, kMaxListedProblems, context);
}

unsigned ReadingThreads(std::size_t files)
{
    const unsigned cpus = std::min(pool::UsableCpus(), kMaxThreads);
    const unsigned fit =
        pool::ThreadsWithinFileLimit(cpus, kFilesPerThread, pool::OpenDescriptors() + kLaterFiles);
    return static_cast<unsigned>(std::min<std::size_t>(std::max<std::size_t>(files, 1), fit));
}

Collection::Collection(const FileSource& source, RowOptions options, unsigned threads)
    : source_(source), options_(options), threads_(std::max(threads, 1u)), budget_(kReadingBudget),
      facts_(FirstReading(source, options_, threads_, budget_, longest_)), shared_(facts_),
      problems_(facts_.size())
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
    const unsigned helpers = threads_ - 1;
    std::vector<std::unique_ptr<ReadContext>> contexts;
    for (unsigned t = 0; t < std::max(helpers, 1u); ++t)
        contexts.push_back(std::make_unique<ReadContext>(&budget_));
    Progress progress(files, "Записано строк");
    pool::OrderedPool<RowBatch> readers(
        helpers, {threads_ * kBatchesPerThread, kBytesInFlight},
        [&](RowBatch&& batch) {
            if (!take(batch))
                readers.cancel();
            else
                progress.update(batch.end);
        },
        [](const RowBatch& batch) { return batch.text.size(); });
    for (std::size_t first = 0, end = 0; first < files && !readers.cancelled(); first = end) {
        std::size_t bytes = 0;
        for (end = first; end < files && end - first < kBatchRows &&
                          (end == first || bytes + facts_[end].size <= kBatchBytes);
             ++end)
            bytes += facts_[end].size;
        readers.submit(
            [&, first, end](unsigned worker) {
                RowBatch batch;
                batch.first = first;
                batch.end = end;
                ReadContext& context = *contexts[worker];
                std::size_t growth = kBatchGrowth;
                for (std::size_t i = first; i < end; ++i) {
                    const std::size_t before = facts_[i].size;
                    context.limit = std::min<std::size_t>(kMaxPassportFileSize, before + growth);
                    CollectedFile file = source_.read(i, context);
                    growth -= std::min(growth, file.size - std::min(file.size, before));
                    bool problems = false;
                    std::vector<std::string> row =
                        MakeRow(i, file, facts_[i], shared_, nameOf, options_, problems);
                    file = {};
                    problems_[i] = problems;
                    shape(std::move(row), batch);
                    context.release();
                }
                return batch;
            },
            bytes * kTextPerFileByte);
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
    Collection collection(source, {cellLimit, false}, ReadingThreads(files.size()));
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
