#include "passport/posix_file_system.h"

#include "passport/file.h"
#include "passport/io_codes.h"
#include "temporary_name.h"

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace passport {

namespace {

// Writes at least this large are sent on to the disk at once.
constexpr std::size_t kWritebackPart = 64 << 10;

using namespace io_code;

// The cause that each errno stands for.
constexpr std::array<std::pair<int, int>, 18> kErrnoCodes{{
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},
    {ENOENT, kFileNotFound},
    {ENOTDIR, kFileNotFound},
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {ENAMETOOLONG, kInvalidFilename},
    {EINVAL, kInvalidFilename},
    {EILSEQ, kInvalidFilename},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    {ETXTBSY, kSharingViolation},
    {EBUSY, kSharingViolation},
    {EIO, kDeviceError},
    {EPIPE, kBrokenPipe},
    {EINTR, kOperationAborted},
}};

// Codes that carry a meaning of their own there, which any other errno passed through unchanged
// would borrow by accident (ESRCH is 3, EHOSTDOWN 112, ...).
constexpr std::array<int, 10> kReservedCodes{
    kFileNotFound,  kInvalidFilename, kTooManyOpenFiles,    kAccessDenied, kSharingViolation,
    kReadBeyondEnd, kDiskFullRunTime, kInvalidNumericInput, kBrokenPipe,   kDiskFull};

[[noreturn]] void ThrowErrno(int error)
{
    throw IOError(CodeOfErrno(error), SystemError::FromErrno(error));
}

[[noreturn]] void ThrowLastError()
{
    ThrowErrno(errno);
}

std::string RandomTemporaryName()
{
    TemporaryNameBits random{};
    if (::getentropy(random.data(), random.size()) != 0)
        ThrowLastError();
    return TemporaryName(random);
}

// Descriptors fit an int; the interface keeps them in a type that fits any platform's handle.
int Fd(NativeHandle handle)
{
    return static_cast<int>(handle);
}

int HandleOf(const Folder& folder)
{
    return folder.handle == kNoHandle ? AT_FDCWD : Fd(folder.handle);
}

} // namespace

int CodeOfErrno(int error)
{
    for (const auto& [errnoValue, code] : kErrnoCodes) {
        if (errnoValue == error)
            return code;
    }
    for (const int reserved : kReservedCodes) {
        if (reserved == error)
            return kGeneralFailure;
    }
    return error;
}

bool PosixFileSystem::isValidName(std::string_view name) const
{
    return !name.empty() && name.size() <= NAME_MAX &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Folder PosixFileSystem::openFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowLastError();
    return Folder{fd};
}

void PosixFileSystem::closeFolder(const Folder& folder) noexcept
{
    if (folder.handle != kNoHandle)
        ::close(Fd(folder.handle));
}

FileStatus PosixFileSystem::status(const Folder& folder, const std::string& name)
{
    struct stat st {};
    if (::fstatat(HandleOf(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};
        ThrowLastError();
    }
    if (S_ISDIR(st.st_mode))
        return {FileStatus::Type::Folder, 0, false};
    if (S_ISLNK(st.st_mode))
        return {FileStatus::Type::Link, 0, false};
    if (!S_ISREG(st.st_mode))
        return {FileStatus::Type::Other, 0, false};

    // The super-user may write any file, but a file that nobody may write stays read-only for the
    // program too: a passport marked read-only is meant to be kept, whoever saves.
    const bool writable = (st.st_mode & 0222) != 0 &&
                          ::faccessat(HandleOf(folder), name.c_str(), W_OK, AT_EACCESS) == 0;
    return {FileStatus::Type::Regular, static_cast<unsigned>(st.st_mode & 0777), writable};
}

OpenFile PosixFileSystem::createTemporary(const Folder& folder, std::optional<unsigned> permissions)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = RandomTemporaryName();
        // Without given permissions, 0666 under the umask is what any new file gets.
        const int fd = ::openat(HandleOf(folder), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            ThrowLastError();
        }
        OpenFile file{fd, std::move(name)};
        if (permissions && ::fchmod(fd, static_cast<mode_t>(*permissions)) != 0) {
            const int error = errno;
            ::close(fd);
            remove(folder, file.name);
            ThrowErrno(error);
        }
        return file;
    }
    ThrowErrno(EEXIST);
}

void PosixFileSystem::write(const OpenFile& file, std::string_view bytes)
{
    // Large parts of a file are sent on their way to the disk as they are written, so that the
    // sync at the end has little left to wait for. Only a start: a failure shows in that sync.
    const std::size_t size = bytes.size();
    while (!bytes.empty()) {
        const ssize_t written = ::write(Fd(file.handle), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
#ifdef SYNC_FILE_RANGE_WRITE
    if (size >= kWritebackPart) {
        const off_t end = ::lseek(Fd(file.handle), 0, SEEK_CUR);
        if (end >= static_cast<off_t>(size))
            ::sync_file_range(Fd(file.handle), end - static_cast<off_t>(size),
                              static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    }
#endif
}

void PosixFileSystem::sync(const OpenFile& file)
{
    while (::fsync(Fd(file.handle)) != 0) {
        if (errno != EINTR)
            ThrowLastError();
    }
}

void PosixFileSystem::close(const OpenFile& file)
{
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (::close(Fd(file.handle)) != 0 && errno != EINTR)
        ThrowLastError();
}

void PosixFileSystem::rename(const Folder& folder, const std::string& from, const std::string& to)
{
    if (::renameat(HandleOf(folder), from.c_str(), HandleOf(folder), to.c_str()) != 0)
        ThrowLastError();
}

void PosixFileSystem::remove(const Folder& folder, const std::string& name) noexcept
{
    ::unlinkat(HandleOf(folder), name.c_str(), 0);
}

void PosixFileSystem::syncDirectory(const Folder& folder) noexcept
{
    const bool current = folder.handle == kNoHandle;
    const int fd = current ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : Fd(folder.handle);
    if (fd < 0)
        return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    if (current)
        ::close(fd);
}

FileSystem& SystemFileSystem()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace passport
