// The collector's folders and files on POSIX: descriptors, openat() one name at a time with
// O_NOFOLLOW, and fdopendir() on a copy of a folder's descriptor.
#include "passport/cp1251.h"
#include "passport/posix_file.h"
#include "tools/collect/folders.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace passport::collect {

namespace {

int Fd(const Handle& handle)
{
    return static_cast<int>(handle.native());
}

EntryType TypeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryType::Regular;
    if (S_ISDIR(mode))
        return EntryType::Folder;
    if (S_ISLNK(mode))
        return EntryType::Link;
    if (S_ISFIFO(mode))
        return EntryType::Pipe;
    if (S_ISSOCK(mode))
        return EntryType::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return EntryType::Device;
    return EntryType::Other;
}

// What stands under `name` in the folder `at`, not followed; nothing when it is not there.
SystemError LastError()
{
    return SystemError::FromErrno(errno);
}

SystemError TypeAt(int at, const char* name, EntryType& type)
{
    struct stat st {};
    if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    type = TypeOfMode(st.st_mode);
    return {};
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

bool IsTooManyOpenFiles(const SystemError& error)
{
    return error.errnoValue() == EMFILE || error.errnoValue() == ENFILE;
}

void Handle::Close(std::intptr_t native) noexcept
{
    ::close(static_cast<int>(native));
}

std::string ForeignName(std::string_view name)
{
    return Cp1251ToUtf8(name);
}

bool IsSeparator(char c)
{
    return c == '/';
}

char SeparatorAfter(std::string_view)
{
    return '/';
}

ArgumentPath SplitArgument(const std::string& path)
{
    std::string_view rest = path;
    while (rest.size() > 1 && rest.ends_with('/'))
        rest.remove_suffix(1);
    if (rest == "/")
        return {"/", "."};
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos)
        return {".", std::string(rest)};
    return {slash == 0 ? "/" : std::string(rest.substr(0, slash)),
            std::string(rest.substr(slash + 1))};
}

Handle OpenParent(const std::string& path, SystemError& error)
{
    // O_PATH asks for no right to read the folder: finding names in it is enough.
    Handle folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        error = LastError();
    return folder;
}

SystemError TypeIn(const Handle& folder, const std::string& name, EntryType& type)
{
    return TypeAt(Fd(folder), name.c_str(), type);
}

Handle OpenFolder(const Handle& parent, const std::string& name, SystemError& error)
{
    Handle folder(::openat(Fd(parent), name.c_str(), kFolderFlags));
    if (!folder)
        error = LastError();
    return folder;
}

SystemError IdOf(const Handle& folder, FileId& id)
{
    struct stat st {};
    if (::fstat(Fd(folder), &st) != 0)
        return LastError();
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return {};
}

SystemError ListFolder(const Handle& folder, std::vector<ListedEntry>& entries)
{
    // The listing gets a descriptor of its own, so that `folder` stays usable after it.
    const int copy = ::fcntl(Fd(folder), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return LastError();
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        const SystemError error = LastError();
        ::close(copy);
        return error;
    }
    ::rewinddir(dir);
    SystemError error;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0)
                error = LastError();
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        EntryType type = EntryType::Other;
        switch (entry->d_type) {
        case DT_REG:
            type = EntryType::Regular;
            break;
        case DT_DIR:
            type = EntryType::Folder;
            break;
        case DT_LNK:
            type = EntryType::Link;
            break;
        case DT_FIFO:
            type = EntryType::Pipe;
            break;
        case DT_SOCK:
            type = EntryType::Socket;
            break;
        case DT_CHR:
        case DT_BLK:
            type = EntryType::Device;
            break;
        default:
            // A file system that does not tell types in its listing.
            if (Failed(TypeAt(Fd(folder), entry->d_name, type)))
                continue; // gone since the listing
        }
        entries.push_back({std::string(name), type});
    }
    ::closedir(dir);
    return error;
}

LinkTarget LinkTargetOf(const Handle& folder, const std::string& name, SystemError& error)
{
    struct stat target {};
    if (::fstatat(Fd(folder), name.c_str(), &target, 0) == 0)
        return S_ISDIR(target.st_mode) ? LinkTarget::Folder : LinkTarget::File;
    error = LastError();
    switch (error.errnoValue()) {
    case ENOENT:
        return LinkTarget::Nowhere;
    case ELOOP:
        return LinkTarget::Loop;
    default:
        return LinkTarget::Unknown;
    }
}

OpenedFile OpenToRead(const Handle& folder, const std::string& name)
{
    // Opened without following a link at the end, and without waiting for a writer if the entry
    // has become a pipe since it was listed; O_NOCTTY keeps a terminal from becoming the tool's.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    OpenedFile opened;
    const int at = Fd(folder);
    opened.file = Handle(::openat(at, name.c_str(), kFlags));
    if (!opened.file) {
        const int error = errno;
        opened.error = LastError();
        // A link, or a socket, which cannot be opened at all: say what it is.
        if ((error == ELOOP || error == ENXIO) && !Failed(TypeAt(at, name.c_str(), opened.type)) &&
            opened.type != EntryType::Regular)
            opened.error = {};
        return opened;
    }
    struct stat st {};
    if (::fstat(Fd(opened.file), &st) != 0) {
        opened.error = LastError();
        opened.file = Handle();
        return opened;
    }
    opened.type = TypeOfMode(st.st_mode);
    opened.size = static_cast<std::uint64_t>(st.st_size);
    if (opened.type != EntryType::Regular)
        opened.file = Handle();
    return opened;
}

bool OwnFileTable()
{
#if defined(__linux__)
    return ::unshare(CLONE_FILES) == 0;
#else
    return false;
#endif
}

SystemError ReadUpTo(const Handle& file, std::size_t limit, std::uint64_t size, std::string& bytes)
{
    // The file's bytes straight into `bytes`, in one read where the file still holds what it was
    // looked at with; past that, in parts until it ends.
    const int fd = Fd(file);
    const std::size_t start = bytes.size();
    if (start >= limit)
        return {};
    const std::uint64_t wanted = std::min<std::uint64_t>(limit - start, size + 1);
    bytes.resize(start + static_cast<std::size_t>(wanted));
    ssize_t n = 0;
    do
        n = ::read(fd, bytes.data() + start, static_cast<std::size_t>(wanted));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int error = errno;
        bytes.resize(start);
        return SystemError::FromErrno(error);
    }
    bytes.resize(start + static_cast<std::size_t>(n));
    if (n == 0 || static_cast<std::uint64_t>(n) == size)
        return {};
    const int error = passport::ReadUpTo(fd, limit, bytes);
    return error != 0 ? SystemError::FromErrno(error) : SystemError();
}

} // namespace passport::collect
