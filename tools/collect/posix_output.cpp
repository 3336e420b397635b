// The table's file and standard output on POSIX: descriptors, and the core's POSIX file system in
// the table's folder.
#include "passport/posix_file_system.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/output.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table_folder.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace passport::collect {

namespace {

bool outputWasClosed = false;
bool readerGone = false;

EntryType TypeOfMode(mode_t mode)
{
    return S_ISLNK(mode)                    ? EntryType::Link
           : S_ISFIFO(mode)                 ? EntryType::Pipe
           : S_ISSOCK(mode)                 ? EntryType::Socket
           : S_ISCHR(mode) || S_ISBLK(mode) ? EntryType::Device
           : S_ISDIR(mode)                  ? EntryType::Folder
           : S_ISREG(mode)                  ? EntryType::Regular
                                            : EntryType::Other;
}

} // namespace

Handle OpenTableFolder(const std::string& path, std::string& name, SystemError& error)
{
    const std::filesystem::path target(path);
    name = target.filename().string();
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    Handle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not listed still takes the table; only its entries are
    // then not forced onto the disk, which is done where it can be.
    if (!handle && errno == EACCES)
        handle = Handle(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!handle)
        error = SystemError::FromErrno(errno);
    return handle;
}

unsigned UsualPermissions()
{
    // What a new file gets: all may read and write it but what the umask takes away. The umask
    // is read by setting it, before any other thread may create a file.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    return 0666 & ~static_cast<unsigned>(umask);
}

FileSystem& TableFileSystem()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}

FileStatus CheckedStatus(const Handle& folder, const std::string& name, FileStatus status,
                         unsigned usualPermissions)
{
    const int fd = static_cast<int>(folder.native());
    struct stat st {};
    if (status.type == FileStatus::Type::Missing ||
        ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return status;
    switch (status.type) {
    case FileStatus::Type::Link:
    case FileStatus::Type::Other: {
        // Said in words: what it is, which the safe replace refuses.
        const Handle copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        const EntryType type = TypeOfMode(st.st_mode);
        throw SourceFailure{copy ? NotAFileText(copy, name, type) : NotAFileText(type)};
    }
    case FileStatus::Type::Regular:
        if (st.st_uid != ::geteuid())
            status.permissions = usualPermissions;
        break;
    default:
        break;
    }
    return status;
}

void DropCachedFile(const Handle& folder, const std::string& name)
{
    // Opened as a stranger's file is: never through a link, never waiting for a pipe's writer,
    // never making a terminal the tool's own; and only a regular file is advised on.
    const Handle file(::openat(static_cast<int>(folder.native()), name.c_str(),
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(static_cast<int>(file.native()), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    ::posix_fadvise(static_cast<int>(file.native()), 0, 0, POSIX_FADV_DONTNEED);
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
            readerGone = errno == EPIPE;
            return SystemErrorText(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

bool ReaderOfOutputGone()
{
    return readerGone;
}

void GuardStandardDescriptors()
{
    // A pipe whose reader has gone fails the write, instead of ending the process on the spot
    // with its temporary file left behind or its table not written.
    ::signal(SIGPIPE, SIG_IGN);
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
