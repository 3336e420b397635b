#include "tools/collect/read_input.h"

#include "passport/cp1251.h"
#include "passport/posix_file.h"
#include "passport/read.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace passport::collect {

namespace {

// Opened without following a link at the end, and without waiting for a writer if the entry has
// become a pipe since it was listed; O_NOCTTY keeps a terminal from becoming the tool's own.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// What tells a reading from another one: the bytes read, or why there were none.
std::size_t Fingerprint(const CollectedFile& file, std::string_view bytes)
{
    return file.refusal.empty() ? std::hash<std::string_view>{}(bytes)
                                : ~std::hash<std::string_view>{}(file.refusal);
}

CollectedFile Read(const InputFile& input, std::size_t keptProblems, FolderCache& folders)
{
    CollectedFile file{input.name, input.fileName(), {}, input.refusal};
    if (!file.refusal.empty())
        return file;

    int folderError = 0;
    const int at = folders.folderOf(input, folderError);
    if (at == -1) {
        file.refusal = "файл не удалось открыть: " + SystemErrorText(folderError);
        return file;
    }
    const std::string name = input.inside.empty() ? input.argument : input.inside.back();

    const UniqueFd fd(::openat(at, name.c_str(), kOpenFlags));
    struct stat st {};
    if (!fd) {
        const int error = errno;
        // A link, or a socket, which cannot be opened at all: say what it is.
        if ((error == ELOOP || error == ENXIO) &&
            ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            file.refusal = NotAFileText(at, name.c_str(), st.st_mode);
        else
            file.refusal = "файл не удалось открыть: " + SystemErrorText(error);
        return file;
    }
    if (::fstat(fd.get(), &st) != 0) {
        file.refusal = "файл не удалось прочитать: " + SystemErrorText(errno);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.refusal = NotAFileText(at, name.c_str(), st.st_mode);
        return file;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > kMaxPassportFileSize) {
        file.refusal = Cp1251ToUtf8(FileTooLargeMessage());
        return file;
    }
    // One byte more than a passport may have tells a file that has grown since fstat, which the
    // reader refuses with the same message.
    std::string bytes;
    bytes.reserve(size + 1);
    if (const int error = ReadUpTo(fd.get(), kMaxPassportFileSize + 1, bytes); error != 0) {
        file.refusal = "файл не удалось прочитать: " + SystemErrorText(error);
        return file;
    }
    file.read = ReadPassport(bytes, keptProblems);
    file.fingerprint = Fingerprint(file, bytes);
    return file;
}

} // namespace

int FolderCache::folderOf(const InputFile& input, int& error)
{
    if (input.inside.empty())
        return AT_FDCWD; // a file argument, relative to the current directory
    const std::span<const std::string> path(input.inside.data(), input.inside.size() - 1);
    if (folder_ && argument_ == input.argument && std::ranges::equal(path_, path))
        return folder_.get();
    folder_.reset(::open(input.argument.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; folder_ && i < path.size(); ++i) {
        folder_.reset(::openat(folder_.get(), path[i].c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!folder_) {
        error = errno;
        return -1;
    }
    argument_ = input.argument;
    path_.assign(path.begin(), path.end());
    return folder_.get();
}

CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems, FolderCache& folders)
{
    CollectedFile file = Read(input, keptProblems, folders);
    if (!file.refusal.empty())
        file.fingerprint = Fingerprint(file, {});
    return file;
}

CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems)
{
    FolderCache folders;
    return ReadInput(input, keptProblems, folders);
}

} // namespace passport::collect
