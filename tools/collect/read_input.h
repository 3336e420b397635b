// Reads one input as a stranger's file is read: through the handles of its folders, never through
// a symbolic link, never blocking on a pipe, never opening a device, never more than a passport
// can hold, and never more at once than the reading threads' memory allows.
#pragma once

#include "tools/collect/folders.h"
#include "tools/collect/inputs.h"
#include "tools/collect/pool/byte_budget.h"
#include "tools/collect/table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace passport::collect {

// The folder of the file read last, kept open for the next one: a folder's files come one after
// another. It is reached from its argument's folder, open since the walk, one name at a time and
// never through a link, so that no folder renamed or swapped for a link since the walk takes the
// reading elsewhere.
class FolderCache {
public:
    // Closes the folder kept.
    void clear();

    // The open folder that holds `input`, whose root is among `roots`; null with the error when
    // it cannot be opened.
    const Handle* folderOf(const InputFile& input, const std::vector<Handle>& roots,
                           SystemError& error);

private:
    std::size_t root_ = SIZE_MAX;
    InputFile::Folders folders_; // below the root
    Handle folder_;
};

// Files this large or larger take their memory from the reading threads' budget while they are
// read and made into a row; a passport as typed is a few kilobytes and never waits for it.
inline constexpr std::size_t kBudgetedFileSize = 256 << 10;

// What reading and making a row of a file holds at most, for each byte of it: the bytes, the
// passport read from them, its cells in UTF-8 (up to two bytes for each) and their text in the
// table.
inline constexpr std::size_t kMemoryPerFileByte = 6;

// What a reading thread keeps from one file to the next; one thread owns one.
class ReadContext {
public:
    explicit ReadContext(pool::ByteBudget* budget = nullptr) : budget_(budget) {}
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;
    ~ReadContext() { release(); }

    FolderCache folders;
    // The most bytes that the next reading may take. Less than a passport may have says that
    // the file was read before with fewer: one larger now grew since, and is not read again.
    std::size_t limit = kMaxPassportFileSize;
    // Files smaller than this get no fingerprint from their reading: a reader that keeps what it
    // found needs none, and takes one with TakeFingerprint for a file that it does not keep.
    std::size_t fingerprintFrom = 0;

    // Takes the memory that a file of `size` bytes needs from the budget, waiting for it if
    // other threads hold it, after giving back what the file before held.
    void admit(std::uint64_t size);
    // Gives back what the file read last held, once its row or its facts are made.
    void release();

    // The bytes of the file read last, in a buffer that the next one reuses unless it is large.
    std::string bytes;

private:
    pool::ByteBudget* budget_;
    std::size_t held_ = 0;
};

// Held by a job on a thread of a reading pool: the thread opens and closes its files in a table of
// open files of its own (OwnFileTable), so that its opens and closes wait on no other thread's.
// The folder that `context` keeps open is closed when the job ends, on that thread, since no
// other thread's table has it. The caller's thread keeps the process's table (`poolThread`
// false), which the threads that it starts later share. Tools that follow descriptors by their
// numbers across the whole process, as ThreadSanitizer does, take the same number in two tables
// for one descriptor.
class OwnFiles {
public:
    OwnFiles(ReadContext& context, bool poolThread);
    ~OwnFiles();
    OwnFiles(const OwnFiles&) = delete;
    OwnFiles& operator=(const OwnFiles&) = delete;

private:
    ReadContext& context_;
    bool own_;
};

// The file's passport with at most `keptProblems` of its problems, or why it was not read. A
// failure that is the tool's own, too many open files, is thrown as RunFailure: it says nothing
// of the file.
CollectedFile ReadInput(const InputFile& input, const std::vector<Handle>& roots,
                        std::size_t keptProblems, ReadContext& context);
// The same into `file`, which it replaces whole but whose buffers it reuses.
void ReadInput(const InputFile& input, const std::vector<Handle>& roots, std::size_t keptProblems,
               ReadContext& context, CollectedFile& file);

// The fingerprint of `file`, read last with `context`, when its reading left it out.
void TakeFingerprint(CollectedFile& file, const ReadContext& context);

} // namespace passport::collect
