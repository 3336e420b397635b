// What the passport writer needs of the file system, so that the save path itself stays portable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace passport {

// What stands under a name in the current directory.
struct FileStatus {
    enum class Type {
        Missing,
        Regular,
        Other, // a folder, a link, a device, ...: nothing the program may replace
    };
    Type type = Type::Missing;
    unsigned permissions = 0; // of a regular file, to be carried over to its replacement
    bool writable = false;    // a regular file that this program may change
};

// A newly created file, open for writing.
struct OpenFile {
    int handle = -1; // opaque to the caller
    std::string name;
};

// Names are relative to the current directory. Every operation that can fail throws IOError,
// whose code is already the platform-neutral one; the file-system error code is mapped here.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Whether `name` can name a file in the current directory at all.
    virtual bool isValidName(std::string_view name) const = 0;

    virtual FileStatus status(const std::string& name) = 0;

    // Creates a new, empty file under a name of fixed length that nothing else uses, with the
    // given permission bits or, without them, those that a new file usually gets.
    virtual OpenFile createTemporary(std::optional<unsigned> permissions) = 0;

    // Writes all of `bytes` at the end of the file.
    virtual void write(const OpenFile& file, std::string_view bytes) = 0;

    // Forces the file's data onto the disk.
    virtual void sync(const OpenFile& file) = 0;

    // Releases the file; it is released even when this throws.
    virtual void close(const OpenFile& file) = 0;

    // Puts `from` in the place of `to` in one step, replacing any file there.
    virtual void rename(const std::string& from, const std::string& to) = 0;

    // Best effort: cleaning up after a failure must not hide the failure itself.
    virtual void remove(const std::string& name) noexcept = 0;
    virtual void syncDirectory() noexcept = 0;
};

// The file system of the machine the program runs on.
FileSystem& SystemFileSystem();

} // namespace passport
