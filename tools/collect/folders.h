// How the collector reaches the folders and files that it reads: each folder through a handle
// opened in its parent's by one name, never through a link, so that a folder renamed or swapped
// for a link while the table is made takes no reading elsewhere. The operating system's part is
// here alone, with one implementation for each platform; the rest of the collector knows only
// these handles and names.
#pragma once

#include "passport/file.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// What stands under a name, the name itself never followed.
enum class EntryType { Regular, Folder, Link, Pipe, Socket, Device, Other };

// Where a symbolic link leads, told only to describe it: the collector never goes there.
enum class LinkTarget { Folder, File, Nowhere, Loop, Unknown };

// A file or a folder on its disk, the same however it is reached.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    auto operator<=>(const FileId&) const = default;
};

// Errors are the system's own, marked with the kind of system that gave them (passport's
// SystemError: errno on POSIX, GetLastError() codes on Windows): SystemErrorText words them, Failed
// tells one from none, and IsTooManyOpenFiles the tool's own shortage from a fault of the file.
inline bool Failed(const SystemError& error)
{
    return error != SystemError();
}

bool IsTooManyOpenFiles(const SystemError& error);

// An open handle of the system, closed with its owner; moved, never copied.
class Handle {
public:
    Handle() = default;
    explicit Handle(std::intptr_t native) : native_(native) {}
    Handle(Handle&& other) noexcept : native_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            Handle old(native_);
            native_ = other.release();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (native_ != kNone)
            Close(native_);
    }

    explicit operator bool() const { return native_ != kNone; }
    // For the platform's implementation only.
    std::intptr_t native() const { return native_; }
    std::intptr_t release()
    {
        const std::intptr_t native = native_;
        native_ = kNone;
        return native;
    }

private:
    // The platform's: close() or CloseHandle().
    static void Close(std::intptr_t native) noexcept;

    static constexpr std::intptr_t kNone = -1;
    std::intptr_t native_ = kNone;
};

// How a name that is no UTF-8 reads. On POSIX it came from Windows, whose programs named it in
// Windows-1251; on Windows it is a name of UTF-16 with a surrogate out of its pair, which no text
// can hold, and shows escaped (\xed\xa0\x80).
std::string ForeignName(std::string_view name);

// Whether `c` separates the names of a path: '/', and on Windows '\\' too.
bool IsSeparator(char c);

// The separator that joins the names found below the folder `argument` as the table shows them:
// '/', or on Windows the last one that the argument has ('\\' when it has none), so that the
// table keeps the separators that the user typed.
char SeparatorAfter(std::string_view argument);

// An argument of the command line as the folder that holds it, by its path, and its last name
// in that folder: "." for the root folder. A slash at its end is no part of its name, so that
// "inbox/" names the link "inbox" as "inbox" does and is not followed either. On Windows the
// path is first resolved as Windows resolves every program's paths: made full, "." and ".."
// taken away, its trailing dots and blanks dropped.
struct ArgumentPath {
    std::string folder;
    std::string name;
};
ArgumentPath SplitArgument(const std::string& path);

// The folder at `path`, reached as the system resolves the path, only to find names in it.
Handle OpenParent(const std::string& path, SystemError& error);

// What stands under `name` in `folder`, not followed.
SystemError TypeIn(const Handle& folder, const std::string& name, EntryType& type);

// The folder `name` in `parent`, not through a link; `error` says why not.
Handle OpenFolder(const Handle& parent, const std::string& name, SystemError& error);

// Of an open folder.
SystemError IdOf(const Handle& folder, FileId& id);

struct ListedEntry {
    std::string name;
    EntryType type = EntryType::Other;
};

// The entries of an open folder but "." and "..", in no particular order. An entry gone since it
// was listed is left out.
SystemError ListFolder(const Handle& folder, std::vector<ListedEntry>& entries);

// Where the link `name` in `folder` leads.
LinkTarget LinkTargetOf(const Handle& folder, const std::string& name, SystemError& error);

// A file opened for reading: never through a link, never waiting for a pipe's writer, never
// making a terminal the tool's own, and looked at once open.
struct OpenedFile {
    Handle file; // when it is a regular file
    EntryType type = EntryType::Regular;
    std::uint64_t size = 0;
    SystemError error; // it could not be opened or looked at
};
OpenedFile OpenToRead(const Handle& folder, const std::string& name);

// Gives the calling thread a table of open files of its own, a copy of the process's, where the
// system has such tables (Linux): opening and closing a file then takes no lock that the other
// threads take. A file opened on the thread after it is the thread's alone: its handle must be
// closed on the same thread. False where nothing changed.
bool OwnFileTable();

// Appends what `file` holds up to its end, or until `bytes` holds `limit` bytes. `size` is what
// the file held when it was looked at: it is asked for one byte more at once, and a reading that
// gives exactly `size` bytes of it has met the end, which no second reading is made to find. A
// file that has grown or shrunk since is read on to its end, as any other.
SystemError ReadUpTo(const Handle& file, std::size_t limit, std::uint64_t size, std::string& bytes);

} // namespace passport::collect
