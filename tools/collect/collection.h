// The table made in two passes over the files, on every core: the first reads every file, finds
// the identifiers that files share and what sizes the columns, and keeps the drafts of the rows
// that its memory budget holds; the second makes the rows, reading again only the files whose
// drafts were not kept, and hands them over in the table's order as they are ready. Memory
// follows the budget and the rows in flight, not the table.
#pragma once

#include "tools/collect/inputs.h"
#include "tools/collect/kept_drafts.h"
#include "tools/collect/read_input.h"
#include "tools/collect/table.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace passport::collect {

// The files of a table, by their places in it.
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual std::size_t size() const = 0;
    virtual const std::string& name(std::size_t index) const = 0;
    // Called once in each reading for each file, on any thread, with that thread's own context.
    virtual CollectedFile read(std::size_t index, ReadContext& context) const = 0;
    // The same into `file`, which the thread reuses from one file to the next. A file smaller
    // than `context.fingerprintFrom` may be left without its fingerprint, which fingerprint()
    // then takes, before the thread's next reading.
    virtual void readInto(std::size_t index, ReadContext& context, CollectedFile& file) const
    {
        file = read(index, context);
    }
    virtual void fingerprint(CollectedFile&, const ReadContext&) const {}
};

// The files of the command line, read from the disk each time.
class InputSource final : public FileSource {
public:
    explicit InputSource(const Inputs& inputs) : inputs_(inputs) {}
    std::size_t size() const override { return inputs_.files.size(); }
    const std::string& name(std::size_t index) const override { return inputs_.files[index].name; }
    CollectedFile read(std::size_t index, ReadContext& context) const override;
    void readInto(std::size_t index, ReadContext& context, CollectedFile& file) const override;
    void fingerprint(CollectedFile& file, const ReadContext& context) const override
    {
        TakeFingerprint(file, context);
    }

private:
    const Inputs& inputs_;
};

// Rows that a reading thread made, one after the other, for the writer: moved in as they are,
// or written out as text.
struct RowBatch {
    std::size_t first = 0; // the place of its first row in the table
    std::size_t end = 0;   // and the place after its last
    std::vector<std::vector<std::string>> rows;
    std::vector<double> heights;
    std::string text;
};

struct TableSummary {
    std::size_t rows = 0;
    std::size_t rowsWithProblems = 0;
    std::vector<std::string> firstWithProblems; // names, at most kSummaryNames
};

// Runs the files' reading threads; std::system_error when one cannot start, after the others have
// stopped. What a reading throws, RunFailure among it, stops the reading and is thrown on.
class Collection {
public:
    // The first reading of every file on `threads` threads (at least 1), with progress on a
    // terminal.
    Collection(const FileSource& source, RowOptions options, unsigned threads);
    ~Collection();

    // The longest line of every column's cells, at most kMeasuredLength, when measured.
    const std::vector<std::size_t>& longestLines() const { return longest_; }
    // What the rows take in a workbook at most, when measured.
    std::uint64_t sheetBytes() const { return sheetBytes_; }
    // The drafts that the first reading kept, and their memory.
    std::size_t keptRows() const { return keptRows_; }
    std::size_t keptBytes() const { return keptBytes_; }

    // The second pass. `shape` runs on the reading threads and puts each row into its batch;
    // `take` runs on the calling thread, batch after batch in the table's order, and returns
    // false to stop the reading. What either throws stops it too, and is thrown on. Of drafts
    // made for CSV (RowOptions::csvDelimiter), the rows' text is put into the batches' `text`
    // without a shape, which may be empty.
    using Shape = std::function<void(RowView row, RowBatch& batch)>;
    using Take = std::function<bool(RowBatch& batch)>;
    // What `take` costs beside making the rows: a core of its own, or little, as writing a
    // table's text costs, so that the calling thread makes rows too while it waits for the next
    // batch, and every core makes rows as in the first reading.
    enum class Taking { OwnCore, Little };
    void stream(const Shape& shape, const Take& take, Taking taking = Taking::OwnCore);

    // Of the second reading as far as it went, and of the first for rows not made again.
    TableSummary summary() const;

private:
    struct Worker;
    std::vector<FileFacts> firstReading();

    const FileSource& source_;
    RowOptions options_;
    unsigned threads_;
    // Shared by the threads of both readings: large files wait for each other, small ones never.
    pool::ByteBudget budget_;
    std::vector<std::size_t> longest_;
    KeptDrafts kept_; // of the first reading
    std::size_t keptRows_ = 0;
    std::size_t keptBytes_ = 0;
    std::vector<FileFacts> facts_;
    SharedIdentifiers shared_;
    std::vector<char> problems_; // of each row
    std::uint64_t sheetBytes_ = 0;
};

// What the first reading keeps of the files' rows at most, so as not to read them again: a
// sixteenth of the machine's memory, and no more than a few hundred thousand passports as a person
// types them take.
inline constexpr std::size_t kKeptRowsBudget = std::size_t{256} << 20;
std::size_t KeptRowsBudget();

// The number of reading threads for `files` files: one for each CPU that the tool may use, within
// reason, and no more than its limit of open files leaves room for beside the files open now and
// the table's temporary file; 0 when not even one thread can open what it needs, which the caller
// must refuse.
unsigned ReadingThreads(std::size_t files);

// The whole table of files read already, as the two readings make it.
Table BuildTable(std::span<const CollectedFile> files, std::size_t cellLimit = 0);

} // namespace passport::collect
