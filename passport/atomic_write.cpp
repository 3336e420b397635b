#include "passport/atomic_write.h"

#include "passport/file.h"
#include "passport/io_codes.h"

#include <optional>
#include <utility>

namespace passport {

namespace {

// Owns the temporary file until it has taken the target's place: removes it on every way out
// that did not get that far, and closes it first unless it has been closed already.
class TemporaryFile {
public:
    TemporaryFile(FileSystem& fileSystem, OpenFile file)
        : fileSystem_(fileSystem), file_(std::move(file))
    {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (state_ == State::Open) {
            try {
                fileSystem_.close(file_);
            } catch (...) {
                // The write has failed already; that is the error to report.
            }
        }
        if (state_ != State::Renamed)
            fileSystem_.remove(file_.name);
    }

    void write(std::string_view bytes) { fileSystem_.write(file_, bytes); }
    void sync() { fileSystem_.sync(file_); }
    void close()
    {
        state_ = State::Closed; // released even when close fails
        fileSystem_.close(file_);
    }
    void renameTo(const std::string& name)
    {
        fileSystem_.rename(file_.name, name);
        state_ = State::Renamed;
    }

private:
    enum class State { Open, Closed, Renamed };
    FileSystem& fileSystem_;
    OpenFile file_;
    State state_ = State::Open;
};

} // namespace

void WriteFileAtomically(FileSystem& fileSystem, const std::string& name, std::string_view bytes)
{
    if (!fileSystem.isValidName(name))
        throw IOError(io_code::kInvalidFilename);

    // Renaming would replace a read-only file too, and a folder's place cannot be taken at all:
    // refuse both as the platform refuses to open them for writing.
    const FileStatus target = fileSystem.status(name);
    std::optional<unsigned> permissions;
    switch (target.type) {
    case FileStatus::Type::Missing:
        break;
    case FileStatus::Type::Regular:
        if (!target.writable)
            throw IOError(io_code::kAccessDenied);
        permissions = target.permissions;
        break;
    case FileStatus::Type::Other:
        throw IOError(io_code::kAccessDenied);
    }

    TemporaryFile temporary(fileSystem, fileSystem.createTemporary(permissions));
    temporary.write(bytes);
    temporary.sync();
    temporary.close();
    temporary.renameTo(name);
    fileSystem.syncDirectory();
}

} // namespace passport
