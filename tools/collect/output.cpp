#include "tools/collect/output.h"

#include "passport/atomic_write.h"
#include "passport/file.h"
#include "passport/posix_file_system.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/interruption.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace passport::collect {

namespace {

bool outputWasClosed = false;

// The system's file system, in the one folder of the table, opened already: what the safe replace
// does there, and what it must not.
class TableFolder final : public FileSystem {
public:
    TableFolder(int folder, unsigned usualPermissions)
        : folder_(folder), usualPermissions_(usualPermissions)
    {}

    bool isValidName(std::string_view name) const override { return system_.isValidName(name); }
    Folder openFolder(const std::string&) override { return Folder{folder_}; }
    void closeFolder(const Folder&) noexcept override {}

    FileStatus status(const Folder& folder, const std::string& name) override
    {
        FileStatus status = system_.status(folder, name);
        struct stat st {};
        if (status.type == FileStatus::Type::Missing ||
            ::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return status;
        switch (status.type) {
        case FileStatus::Type::Link:
        case FileStatus::Type::Other: {
            // Said in words: what it is, which the safe replace refuses.
            const Handle copy(::fcntl(folder_, F_DUPFD_CLOEXEC, 0));
            const EntryType type = S_ISLNK(st.st_mode)                          ? EntryType::Link
                                   : S_ISFIFO(st.st_mode)                       ? EntryType::Pipe
                                   : S_ISSOCK(st.st_mode)                       ? EntryType::Socket
                                   : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? EntryType::Device
                                                                                : EntryType::Other;
            throw SourceFailure{copy ? NotAFileText(copy, name, type) : NotAFileText(type)};
        }
        case FileStatus::Type::Regular:
            if (st.st_uid != ::geteuid())
                status.permissions = usualPermissions_;
            break;
        default:
            break;
        }
        return status;
    }

    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override
    {
        const auto held = interruption::Hold();
        OpenFile file = system_.createTemporary(folder, permissions);
        interruption::SetTemporary(folder_, file.name);
        return file;
    }
    void write(const OpenFile& file, std::string_view bytes) override
    {
        system_.write(file, bytes);
    }
    void sync(const OpenFile& file) override { system_.sync(file); }
    void close(const OpenFile& file) override { system_.close(file); }
    void rename(const Folder& folder, const std::string& from, const std::string& to) override
    {
        const auto held = interruption::Hold();
        system_.rename(folder, from, to);
        interruption::SetWritten();
    }
    void remove(const Folder& folder, const std::string& name) noexcept override
    {
        const auto held = interruption::Hold();
        system_.remove(folder, name);
        interruption::SetTemporary(-1, {});
    }
    void syncDirectory(const Folder& folder) noexcept override { system_.syncDirectory(folder); }

private:
    int folder_;
    unsigned usualPermissions_;
    PosixFileSystem system_;
};

} // namespace

TableFile::TableFile(const std::string& path)
{
    // What a new file gets: all may read and write it but what the umask takes away. The umask
    // is read by setting it, before any other thread may create a file.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    usualPermissions_ = 0666 & ~static_cast<unsigned>(umask);

    const std::filesystem::path target(path);
    name_ = target.filename().string();
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    folder_ = Handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not listed still takes the table; only its entries are
    // then not forced onto the disk, which is done where it can be.
    if (!folder_ && errno == EACCES)
        folder_ = Handle(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_)
        failure_ = SystemErrorText(errno);
    else
        failure_ = check();
}

std::optional<std::string> TableFile::check()
{
    const int folder = static_cast<int>(folder_.native());
    TableFolder fileSystem(folder, usualPermissions_);
    try {
        const FileStatus status = fileSystem.status(Folder{folder}, name_);
        existed_ = status.type != FileStatus::Type::Missing;
        if (status.type == FileStatus::Type::Folder)
            return SystemErrorText(EISDIR);
        if (status.type == FileStatus::Type::Regular && !status.writable)
            return SystemErrorText(EACCES);
    } catch (const IOError& error) {
        return IOErrorText(error);
    } catch (const SourceFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

std::optional<std::string> TableFile::write(const ByteSource& source)
{
    if (failure_)
        return failure_;
    TableFolder fileSystem(static_cast<int>(folder_.native()), usualPermissions_);
    try {
        // The folder's path is not used: the folder is open already.
        WriteFileAtomically(fileSystem, ".", name_, source);
    } catch (const IOError& error) {
        return IOErrorText(error);
    } catch (const SourceFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

std::optional<std::string> WriteToStandardOutput(std::string_view bytes)
{
    if (outputWasClosed)
        return SystemErrorText(EBADF);
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SystemErrorText(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

void GuardStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            outputWasClosed = true;
        // The lowest free descriptor is this one.
        ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

} // namespace passport::collect
