// What the safe replace of a file needs of the file system, so that the save path itself stays
// portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace passport {

// A handle of the platform's own kind: a file descriptor, or a Windows HANDLE.
using NativeHandle = std::intptr_t;
// No handle: -1 as a descriptor, INVALID_HANDLE_VALUE as a HANDLE.
inline constexpr NativeHandle kNoHandle = -1;

// What stands under a name in a folder.
struct FileStatus {
    enum class Type {
        Missing,
        Regular,
        Folder,
        Link,  // a symbolic link, which is never followed
        Other, // a device, a pipe, a socket, ...: nothing the program may replace
    };
    Type type = Type::Missing;
    // Of a regular file, to be carried over to its replacement: the mode's permission bits, or
    // on Windows the attributes that hide a file.
    unsigned permissions = 0;
    bool writable = false; // a regular file that this program may change
};

// The folder that a file is replaced in. The default one is the current directory; another is
// held open while the file is replaced, so that every step works in that same folder even when
// its path comes to name another one meanwhile.
struct Folder {
    NativeHandle handle = kNoHandle; // opaque to the caller
};

// A newly created file, open for writing.
struct OpenFile {
    NativeHandle handle = kNoHandle; // opaque to the caller
    std::string name;
};

// Names are single names inside a folder, as bytes: on POSIX they are the file's name as it is,
// on Windows text in the encoding that the file system was made for (see WindowsFileSystem).
// Every operation that can fail throws IOError, whose code is already the platform-neutral one
// and which carries the system's own error as well.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Whether `name` can name a file in a folder at all.
    virtual bool isValidName(std::string_view name) const = 0;

    // Opens the folder at `path`, as the platform resolves paths.
    virtual Folder openFolder(const std::string& path) = 0;
    // Releases a folder from openFolder; the current directory needs no release.
    virtual void closeFolder(const Folder& folder) noexcept = 0;

    virtual FileStatus status(const Folder& folder, const std::string& name) = 0;

    // Creates a new, empty file under a name of fixed length that nothing else uses and that
    // nobody can guess, with the given permission bits or, without them, those that a new file
    // usually gets.
    virtual OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) = 0;

    // Writes all of `bytes` at the end of the file.
    virtual void write(const OpenFile& file, std::string_view bytes) = 0;

    // Forces the file's data onto the disk.
    virtual void sync(const OpenFile& file) = 0;

    // Releases the file; it is released even when this throws.
    virtual void close(const OpenFile& file) = 0;

    // Puts `from` in the place of `to` in one step, replacing any file there.
    virtual void rename(const Folder& folder, const std::string& from, const std::string& to) = 0;

    // Best effort: cleaning up after a failure must not hide the failure itself.
    virtual void remove(const Folder& folder, const std::string& name) noexcept = 0;
    virtual void syncDirectory(const Folder& folder) noexcept = 0;
};

// The file system of the machine the program runs on.
FileSystem& SystemFileSystem();

} // namespace passport
