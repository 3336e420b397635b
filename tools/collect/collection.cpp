#include "tools/collect/collection.h"

#include "tools/collect/progress.h"
#include "tools/collect/summary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace passport::collect {

namespace {

// Files are small: past this many threads the disk and the kernel's locks, not the parser, set
// the pace.
constexpr unsigned kMaxThreads = 16;

// A thread takes this many files at a time, of one folder mostly, so that it opens the folder
// once for them.
constexpr std::size_t kBatchRows = 64;

// Batches made and not yet taken, for each thread: enough that a slow batch does not stall the
// others, few enough that rows in flight take little memory.
constexpr std::size_t kBatchesPerThread = 4;

// Threads that run `work`. When one cannot start, `stop` tells those that run to end; they are
// joined and the failure is thrown on.
class Threads {
public:
    Threads(unsigned count, const std::function<void()>& work, const std::function<void()>& stop)
    {
        try {
            for (unsigned k = 0; k < count; ++k)
                threads_.emplace_back(work);
        } catch (...) {
            stop();
            threads_.clear();
            throw;
        }
    }
    void join() { threads_.clear(); }

private:
    std::vector<std::jthread> threads_;
};

std::vector<FileFacts> FirstReading(const FileSource& source, const RowOptions& options,
                                    std::vector<std::size_t>& longest)
{
    const std::size_t files = source.size();
    std::vector<FileFacts> facts(files);
    longest.assign(options.measure ? TableColumns().size() : 0, 0);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::exception_ptr failure;

    // Each file goes to exactly one thread, which alone writes its facts.
    const auto work = [&](Progress* progress) {
        FolderCache folders;
        std::vector<std::size_t> mine(longest.size(), 0);
        try {
            for (std::size_t first; (first = next.fetch_add(kBatchRows)) < files;) {
                const std::size_t end = std::min(files, first + kBatchRows);
                for (std::size_t i = first; i < end; ++i)
                    facts[i] = ExamineFile(source.read(i, folders), options, mine);
                const std::size_t now = done += end - first;
                if (progress != nullptr)
                    progress->update(now);
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            next = files;
        }
        const std::lock_guard lock(mutex);
        for (std::size_t c = 0; c < mine.size(); ++c)
            longest[c] = std::max(longest[c], mine[c]);
    };

    Progress progress(files, "Прочитано файлов");
    {
        Threads helpers(
            ReadingThreads(files) - 1, [&] { work(nullptr); }, [&] { next = files; });
        work(&progress); // only this thread draws the progress
    }
    if (failure)
        std::rethrow_exception(failure);
    progress.update(done);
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
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, cores));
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
    const std::size_t batches = (files + kBatchRows - 1) / kBatchRows;
    const unsigned threads = ReadingThreads(files);
    const std::size_t window = threads * kBatchesPerThread;
    const NameOf nameOf = [this](std::size_t i) -> const std::string& { return source_.name(i); };

    // Batch b goes to slot b % window; a thread claims a batch only once its slot is free.
    std::vector<RowBatch> slots(window);
    std::vector<char> filled(window, 0);
    std::mutex mutex;
    std::condition_variable ready; // a batch was filled, or a thread failed
    std::condition_variable space; // a batch was taken, or the reading stops
    std::size_t claimed = 0;
    std::size_t taken = 0;
    bool stop = false;
    std::exception_ptr failure;

    const auto makeBatch = [&](std::size_t b, FolderCache& folders) {
        RowBatch batch;
        batch.first = b * kBatchRows;
        const std::size_t end = std::min(files, batch.first + kBatchRows);
        for (std::size_t i = batch.first; i < end; ++i) {
            bool problems = false;
            std::vector<std::string> row = MakeRow(i, source_.read(i, folders), facts_[i], shared_,
                                                   nameOf, options_, problems);
            problems_[i] = problems;
            shape(std::move(row), batch);
        }
        return batch;
    };
    const auto work = [&] {
        FolderCache folders;
        for (;;) {
            std::size_t b = 0;
            {
                std::unique_lock lock(mutex);
                space.wait(lock,
                           [&] { return stop || claimed == batches || claimed < taken + window; });
                if (stop || claimed == batches)
                    return;
                b = claimed++;
            }
            RowBatch batch;
            try {
                batch = makeBatch(b, folders);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                ready.notify_all();
                space.notify_all();
                return;
            }
            {
                const std::lock_guard lock(mutex);
                slots[b % window] = std::move(batch);
                filled[b % window] = 1;
            }
            ready.notify_all();
        }
    };
    const auto halt = [&] {
        const std::lock_guard lock(mutex);
        stop = true;
        space.notify_all();
    };

    Progress progress(files, "Записано строк");
    if (threads == 1) {
        // One core: this thread makes the rows itself, and starts no other.
        FolderCache folders;
        for (std::size_t b = 0; b < batches; ++b) {
            RowBatch batch = makeBatch(b, folders);
            if (!take(batch))
                return;
            progress.update(std::min(files, (b + 1) * kBatchRows));
        }
        return;
    }
    // This thread takes the rows: it gets a core of its own.
    Threads helpers(threads - 1, work, halt);
    try {
        for (std::size_t b = 0; b < batches; ++b) {
            RowBatch batch;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return failure || filled[b % window] != 0; });
                if (failure)
                    break;
                batch = std::move(slots[b % window]);
                filled[b % window] = 0;
                taken = b + 1;
            }
            space.notify_all();
            if (!take(batch))
                break;
            progress.update(std::min(files, (b + 1) * kBatchRows));
        }
    } catch (...) {
        halt();
        throw;
    }
    halt(); // when `take` stopped early
    helpers.join();
    if (failure)
        std::rethrow_exception(failure);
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
