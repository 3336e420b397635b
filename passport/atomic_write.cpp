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
    TemporaryFile(FileSystem& fileSystem, const Folder& folder, OpenFile file)
        : fileSystem_(fileSystem), folder_(folder), file_(std::move(file))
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
            fileSystem_.remove(folder_, file_.name);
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
        fileSystem_.rename(folder_, file_.name, name);
        state_ = State::Renamed;
    }

private:
    enum class State { Open, Closed, Renamed };
    FileSystem& fileSystem_;
    const Folder& folder_;
    OpenFile file_;
    State state_ = State::Open;
};

// Holds a folder from openFolder until the replace is over.
class OpenedFolder {
public:
    OpenedFolder(FileSystem& fileSystem, const std::string& path)
        : fileSystem_(fileSystem), folder_(fileSystem.openFolder(path))
    {}
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;
    ~OpenedFolder() { fileSystem_.closeFolder(folder_); }

    const Folder& get() const { return folder_; }

private:
    FileSystem& fileSystem_;
    Folder folder_;
};

// The one replace routine. The refusals say what stood in the way, so that callers who word
// causes themselves can tell a folder from a link from a read-only file.
void Replace(FileSystem& fileSystem, const Folder& folder, const std::string& name,
             const ByteSource& source)
{
    // Renaming would replace a read-only file too, and a folder's place cannot be taken at all:
    // refuse both as the platform refuses to open them for writing.
    const FileStatus target = fileSystem.status(folder, name);
    std::optional<unsigned> permissions;
    switch (target.type) {
    case FileStatus::Type::Missing:
        break;
    case FileStatus::Type::Regular:
        if (!target.writable)
            throw IOError(io_code::kAccessDenied, Refusal::ReadOnly);
        permissions = target.permissions;
        break;
    case FileStatus::Type::Folder:
        throw IOError(io_code::kAccessDenied, Refusal::Folder);
    case FileStatus::Type::Link:
        throw IOError(io_code::kAccessDenied, Refusal::Link);
    case FileStatus::Type::Other:
        throw IOError(io_code::kAccessDenied, Refusal::NotAFile);
    }

    TemporaryFile temporary(fileSystem, folder, fileSystem.createTemporary(folder, permissions));
    source([&temporary](std::string_view bytes) { temporary.write(bytes); });
    temporary.sync();
    temporary.close();
    temporary.renameTo(name);
    fileSystem.syncDirectory(folder);
}

ByteSource AllAtOnce(std::string_view bytes)
{
    return [bytes](const ByteSink& write) { write(bytes); };
}

} // namespace

void WriteFileAtomically(FileSystem& fileSystem, const std::string& name, std::string_view bytes)
{
    if (!fileSystem.isValidName(name))
        throw IOError(io_code::kInvalidFilename, Refusal::InvalidName);
    Replace(fileSystem, Folder{}, name, AllAtOnce(bytes));
}

void WriteFileAtomically(FileSystem& fileSystem, const std::string& folderPath,
                         const std::string& name, std::string_view bytes)
{
    WriteFileAtomically(fileSystem, folderPath, name, AllAtOnce(bytes));
}

void WriteFileAtomically(FileSystem& fileSystem, const std::string& folderPath,
                         const std::string& name, const ByteSource& source)
{
    if (!fileSystem.isValidName(name))
        throw IOError(io_code::kInvalidFilename, Refusal::InvalidName);
    if (folderPath.empty()) {
        Replace(fileSystem, Folder{}, name, source);
        return;
    }
    const OpenedFolder folder(fileSystem, folderPath);
    Replace(fileSystem, folder.get(), name, source);
}

} // namespace passport
