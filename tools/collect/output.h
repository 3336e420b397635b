// Where the table goes: a file, replaced only by a complete new one, or standard output.
#pragma once

#include "passport/atomic_write.h"
#include "tools/collect/folders.h"

#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace passport::collect {

// Thrown by a maker of bytes that cannot go on: its message says why.
struct SourceFailure {
    std::string message;
};

// The file of the table. Its folder is opened when the run starts, and what stands under its
// name looked at, so that a folder that is missing or a name that cannot take a table is said
// before any file is read; every later step works in that one folder.
class TableFile {
public:
    explicit TableFile(const std::string& path);
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Why no table can be written there, if none can.
    const std::optional<std::string>& failure() const { return failure_; }
    // Whether a file stood under the name when the run started.
    bool existed() const { return existed_; }

    // Puts the bytes that `source` makes in the place of the file through the library's one safe
    // replace: an unguessable temporary file beside it, forced onto the disk, then renamed over
    // it. On failure the old file stays as it was, and the result says why. The new file takes
    // the permissions of the old one only when the old one is the user's own: a file that
    // another user planted in a shared folder would hand its reader's rights to the table. Else
    // it gets those that a new file gets, from the umask.
    std::optional<std::string> write(const ByteSource& source);

private:
    std::optional<std::string> check();

    unsigned usualPermissions_ = 0;
    Handle folder_;
    std::string name_;
    bool existed_ = false;
    std::optional<std::string> failure_;
    std::jthread dropping_; // the old table's cache, done before the new one is written
};

// Writes the bytes as they are; the failure in words.
std::optional<std::string> WriteToStandardOutput(std::string_view bytes);

// Whether the last write to standard output failed since the program that read it has gone, as
// `head` goes once it has its lines: no fault to report, only a reason to stop.
bool ReaderOfOutputGone();

// A descriptor among 0, 1 and 2 that the tool was started without would be handed to the next
// file opened, and messages or the table would land in it. Each closed one is taken by
// /dev/null; standard output that was closed still reports the failure when the table is
// written there. A pipe whose reader has gone fails a write instead of ending the process.
// (Windows hands out no standard handle again: only a missing standard output is noted.)
void GuardStandardDescriptors();

} // namespace passport::collect
