#include "tools/collect/collection.h"

#include "tools/collect/pool/machine_memory.h"
#include "tools/collect/pool/ordered_pool.h"
#include "tools/collect/pool/thread_count.h"
#include "tools/collect/progress.h"
#include "tools/collect/summary.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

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
// found them, unless a single file has more. The first reading leaves only a count behind a batch,
// and so do rows whose taking costs little, a table's text or a workbook's handed to the deflater
// as it is, but for their bytes in flight: they come in larger batches, so that the threads hand
// over less often, and the one thread that writes the text, whose writes set the pace on many
// cores, makes fewer of them.
constexpr std::size_t kBatchRows = 64;
constexpr std::size_t kLargeBatchRows = 256;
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
// Rows of a workbook in large batches wait twice, for the writing thread and then for the
// deflater, which holds each batch's text until its segments are deflated: their window holds
// about what the smaller batches held, so that the larger ones do not raise the peak.
constexpr std::size_t kSheetBytesInFlight = std::size_t{16} << 20;

// What the reading threads of both readings may hold at once for the large files that they read
// and make rows of: two files of the largest size that a passport may have.
constexpr std::size_t kReadingBudget = 2 * kMaxPassportFileSize * kMemoryPerFileByte;

// The first reading leaves only a few facts behind each batch: more of them may wait for one
// slow batch before them.
constexpr std::size_t kFirstBatchesPerThread = 16;

std::size_t Batches(std::size_t files)
{
    return (files + kLargeBatchRows - 1) / kLargeBatchRows;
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

// What a reading thread reuses from one file to the next, so that a row costs few allocations:
// its reading's context, the draft of the row and its status, and the views of its cells.
struct Collection::Worker {
    explicit Worker(pool::ByteBudget* budget) : context(budget) {}

    // Gives back the memory of a large file's reading once its draft or facts are made: swapped
    // with an empty one, not assigned one, as a string assigned an empty one keeps its buffer.
    void releaseFile()
    {
        if (file.size >= kBudgetedFileSize) {
            CollectedFile empty;
            std::swap(file, empty);
        }
    }

    // Gives back the memory of a large file's reading and row once they are made.
    void release()
    {
        releaseFile();
        context.release();
        if (draft.cells.capacity() >= kBudgetedFileSize) {
            draft.cells.release();
            std::string().swap(status);
        }
    }

    ReadContext context;
    CollectedFile file;
    RowDraft draft;
    std::string status;
    StatusBuffers statusBuffers;
    std::array<std::string_view, kColumns> views;
    std::vector<std::size_t> longest; // of the first reading
};

CollectedFile InputSource::read(std::size_t index, ReadContext& context) const
{
    return ReadInput(inputs_.files[index], inputs_.roots, kMaxListedProblems, context);
}

void InputSource::readInto(std::size_t index, ReadContext& context, CollectedFile& file) const
{
    ReadInput(inputs_.files[index], inputs_.roots, kMaxListedProblems, context, file);
}

unsigned ReadingThreads(std::size_t files)
{
    const unsigned cpus = std::min(pool::UsableCpus(), kMaxThreads);
    const unsigned fit =
        pool::ThreadsWithinFileLimit(cpus, kFilesPerThread, pool::OpenDescriptors() + kLaterFiles);
    return static_cast<unsigned>(std::min<std::size_t>(std::max<std::size_t>(files, 1), fit));
}

std::size_t KeptRowsBudget()
{
    const std::uint64_t memory = pool::MachineMemory();
    return memory == 0
               ? kKeptRowsBudget
               : static_cast<std::size_t>(std::min<std::uint64_t>(kKeptRowsBudget, memory / 16));
}

Collection::Collection(const FileSource& source, RowOptions options, unsigned threads)
    : source_(source), options_(options), threads_(std::max(threads, 1u)), budget_(kReadingBudget),
      kept_(source.size(), threads_, options.keep), facts_(firstReading()),
      shared_(facts_, [this](std::size_t i) -> const std::string& { return source_.name(i); }),
      problems_(facts_.size())
{
    const NameOf nameOf = [this](std::size_t i) -> const std::string& { return source_.name(i); };
    for (std::size_t i = 0; i < facts_.size(); ++i)
        problems_[i] = facts_[i].problems || shared_.group(i) != nullptr;
    if (!options_.measure)
        return;
    // What the names of the files of the same number add to a status that lists them, the
    // escapes of their markup, for each such group: most names add nothing.
    std::unordered_map<const std::vector<std::size_t>*, std::uint64_t> groupGrowth;
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const std::vector<std::size_t>* group = shared_.group(i);
        if (const std::uint64_t growth = sheet::XlsxTextGrowth(nameOf(i)); group && growth != 0)
            groupGrowth[group] += growth;
    }
    // A sheet's widths and size need every file's status measured, a microsecond or so each,
    // which on one thread would keep the others waiting: stretches of files on all of them.
    struct Measured {
        std::size_t longest = 0;
        std::uint64_t sheetBytes = 0;
    };
    constexpr std::size_t kMeasuredFiles = 4096;
    pool::OrderedPool<Measured> measuring(
        threads_ == 1 ? 0 : threads_, {2 * std::size_t{threads_}}, [this](Measured&& part) {
            longest_[kStatusColumn] = std::max(longest_[kStatusColumn], part.longest);
            sheetBytes_ += part.sheetBytes;
        });
    for (std::size_t first = 0; first < facts_.size(); first += kMeasuredFiles) {
        measuring.submit([&, first](unsigned) {
            Measured part;
            for (std::size_t i = first; i < std::min(facts_.size(), first + kMeasuredFiles); ++i) {
                const FileFacts& facts = facts_[i];
                std::size_t statusBytes = 0;
                part.longest = std::max(
                    part.longest, StatusLongestLine(i, facts, shared_, options_, statusBytes));
                // The row was reckoned with the file's own problems as its status. The rest are
                // the program's words, which need no escape, but for the names of the files of
                // the same number and the identifier's text, of which only the length was kept.
                const std::size_t own = Status::Measuring(facts.status).textBytes();
                part.sheetBytes += facts.sheetBytes + statusBytes - std::min(statusBytes, own);
                if (const std::vector<std::size_t>* group = shared_.group(i)) {
                    part.sheetBytes +=
                        sheet::kXlsxEscapeGrowthAtMost * std::uint64_t{facts.identifierLength};
                    if (const auto names = groupGrowth.find(group); names != groupGrowth.end())
                        part.sheetBytes += names->second;
                }
            }
            return part;
        });
    }
    measuring.finish();
}

Collection::~Collection() = default;

std::vector<FileFacts> Collection::firstReading()
{
    const std::size_t files = source_.size();
    std::vector<FileFacts> facts(files);
    longest_.assign(options_.measure ? kColumns : 0, 0);

    // This thread only counts the batches as they come: every reading thread gets a core. With
    // one, it reads them itself. Each file goes to exactly one thread, which alone writes its
    // facts and its kept draft; each thread measures lines on its own, and the longest are taken
    // at the end. What the threads use is made before them, so that it outlives them.
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned t = 0; t < threads_; ++t) {
        workers.push_back(std::make_unique<Worker>(&budget_));
        workers.back()->longest = longest_;
        workers.back()->context.fingerprintFrom = kBudgetedFileSize;
    }
    // The drafts kept, by their memory, for every thread to see; once they fill the budget, the
    // rest are read again, and a table of CSV makes no more drafts of them.
    std::atomic<std::size_t> kept{0};
    std::atomic<std::size_t> keptRows{0};
    const auto keep = [&](std::size_t i, unsigned w, const RowDraft& draft) {
        const std::size_t bytes = KeptDrafts::Footprint(draft);
        if (kept.fetch_add(bytes) + bytes > options_.keep) {
            kept -= bytes;
            return false;
        }
        kept_.keep(i, w, draft);
        ++keptRows;
        return true;
    };
    Progress progress(files, "Прочитано файлов");
    std::size_t done = 0;
    pool::OrderedPool<std::size_t> readers(
        threads_ == 1 ? 0 : threads_, {threads_ * kFirstBatchesPerThread}, [&](std::size_t rows) {
            done += rows;
            progress.update(done);
        });
    for (std::size_t b = 0; b < Batches(files); ++b) {
        readers.submit([&, b](unsigned w) {
            const std::size_t first = b * kLargeBatchRows;
            const std::size_t end = std::min(files, first + kLargeBatchRows);
            Worker& worker = *workers[w];
            const OwnFiles own(worker.context, threads_ > 1);
            for (std::size_t i = first; i < end; ++i) {
                CollectedFile& file = worker.file;
                source_.readInto(i, worker.context, file);
                // A large file is read again rather than kept: a few of them would fill the
                // budget that holds the drafts of thousands of others.
                const bool keepable = file.size < kBudgetedFileSize && kept < options_.keep;
                // Only a file read again needs the fingerprint of this reading.
                if (!keepable)
                    source_.fingerprint(file, worker.context);
                if (options_.measure || options_.cellLimit > 0 || keepable) {
                    MakeDraft(i, file, options_, worker.draft);
                    facts[i] = FactsOf(worker.draft, options_, worker.longest);
                    if (keepable && !keep(i, w, worker.draft)) {
                        source_.fingerprint(file, worker.context);
                        facts[i].fingerprint = file.fingerprint;
                    }
                } else {
                    facts[i] = ExamineFile(file);
                }
                worker.release();
            }
            return end - first;
        });
    }
    readers.finish();
    for (const std::unique_ptr<Worker>& worker : workers) {
        for (std::size_t c = 0; c < longest_.size(); ++c)
            longest_[c] = std::max(longest_[c], worker->longest[c]);
    }
    keptRows_ = keptRows;
    keptBytes_ = kept;
    return facts;
}

void Collection::stream(const Shape& shape, const Take& take, Taking taking)
{
    const std::size_t files = source_.size();

    // This thread takes the rows, and one thread fewer makes them: when taking them costs
    // little, it makes rows too while the next batch to take is not ready, as a worker of the
    // pool. With one, it makes them itself.
    const unsigned helpers = threads_ - 1;
    const bool helps = taking == Taking::Little;
    const std::size_t batchRows = taking == Taking::Little ? kLargeBatchRows : kBatchRows;
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned t = 0; t < std::max(helpers + (helps ? 1 : 0), 1u); ++t)
        workers.push_back(std::make_unique<Worker>(&budget_));
    Progress progress(files, "Записано строк");
    pool::OrderedPool<RowBatch> readers(
        helpers,
        {threads_ * kBatchesPerThread,
         helps && options_.csvDelimiter == 0 ? kSheetBytesInFlight : kBytesInFlight},
        [&](RowBatch&& batch) {
            if (!take(batch))
                readers.cancel();
            else
                progress.update(batch.end);
            // The drafts of the rows taken are needed no more.
            kept_.release(batch.end);
        },
        [](const RowBatch& batch) { return batch.text.size(); },
        helps ? pool::Caller::Helps : pool::Caller::Waits);
    for (std::size_t first = 0, end = 0; first < files && !readers.cancelled(); first = end) {
        std::size_t bytes = 0;
        for (end = first; end < files && end - first < batchRows &&
                          (end == first || bytes + facts_[end].size <= kBatchBytes);
             ++end)
            bytes += facts_[end].size;
        readers.submit(
            [&, first, end, bytes](unsigned w) {
                RowBatch batch;
                batch.first = first;
                batch.end = end;
                // The text's room at once, as much as the batch is reckoned to take in flight:
                // the rows are not moved from one buffer to a larger one as they come.
                batch.text.reserve(bytes * kTextPerFileByte);
                Worker& worker = *workers[w];
                ReadContext& context = worker.context;
                // This thread, helping, keeps the process's table of open files.
                const OwnFiles own(context, w < helpers);
                std::size_t growth = kBatchGrowth;
                for (std::size_t i = first; i < end; ++i) {
                    // The draft of the first reading, or one of a reading now.
                    DraftView draft;
                    if (kept_.has(i)) {
                        draft = kept_.take(i);
                    } else {
                        const std::size_t before = facts_[i].size;
                        context.limit =
                            std::min<std::size_t>(kMaxPassportFileSize, before + growth);
                        CollectedFile& file = worker.file;
                        source_.readInto(i, context, file);
                        growth -= std::min(growth, file.size - std::min(file.size, before));
                        MakeDraft(i, file, options_, worker.draft);
                        worker.releaseFile();
                        draft = ViewOf(worker.draft);
                    }
                    problems_[i] = MakeStatus(i, draft, facts_[i], shared_, options_,
                                              worker.statusBuffers, worker.status);
                    if (options_.csvDelimiter != 0) {
                        AppendCsvDraftRow(draft, worker.status, options_.csvDelimiter, batch.text);
                    } else {
                        ViewRow(draft, worker.status, worker.views);
                        shape(worker.views, batch);
                    }
                    worker.release();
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
    collection.stream(
        [](RowView row, RowBatch& batch) { batch.rows.emplace_back(row.begin(), row.end()); },
        [&](RowBatch& batch) {
            for (std::vector<std::string>& row : batch.rows)
                table.rows.push_back(std::move(row));
            return true;
        });
    table.rowsWithProblems = collection.summary().rowsWithProblems;
    return table;
}

} // namespace passport::collect
