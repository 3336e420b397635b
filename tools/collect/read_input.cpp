#include "tools/collect/read_input.h"

#include "passport/cp1251.h"
#include "passport/posix_file.h"
#include "passport/read.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace passport::collect {

namespace {

// Opened without following a link at the end, and without waiting for a writer if the entry has
// become a pipe since it was listed; O_NOCTTY keeps a terminal from becoming the tool's own.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// The folder that holds the input, reached from the argument one name at a time, so that no
// link planted in a subfolder's place since the listing leads anywhere else.
int OpenFolderOf(const InputFile& input, UniqueFd& folder)
{
    if (input.inside.empty())
        return 0; // a file argument, relative to the current directory
    folder.reset(::open(input.argument.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return errno;
    for (std::size_t i = 0; i + 1 < input.inside.size(); ++i) {
        UniqueFd next(::openat(folder.get(), input.inside[i].c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            return errno;
        folder = std::move(next);
    }
    return 0;
}

} // namespace

CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems)
{
    CollectedFile file{input.name, input.fileName(), {}, input.refusal};
    if (!file.refusal.empty())
        return file;

    UniqueFd folder;
    if (const int error = OpenFolderOf(input, folder); error != 0) {
        file.refusal = "файл не удалось открыть: " + SystemErrorText(error);
        return file;
    }
    const int at = folder ? folder.get() : AT_FDCWD;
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
    return file;
}

} // namespace passport::collect
