#include "shell/openfile.h"

#include "passport/posix_file.h"
#include "passport/read.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace shell {

namespace {

using Cause = OpenFileError::Cause;

// The words for the failures of the system that opening or reading a file can meet besides
// those with a cause of their own.
std::string SystemWords(int error)
{
    static constexpr std::array<std::pair<int, std::string_view>, 6> kWords{{
        {EIO, "ошибка чтения: носитель повреждён или отключён"},
        {ENAMETOOLONG, "слишком длинное имя"},
        {ELOOP, "символические ссылки ведут по кругу"},
        {EMFILE, "открыто слишком много файлов"},
        {ENFILE, "в системе открыто слишком много файлов"},
        {ENOMEM, "не хватает памяти"},
    }};
    for (const auto& [known, words] : kWords) {
        if (known == error)
            return std::string(words);
    }
    if (const char* symbol = ::strerrorname_np(error))
        return std::string("системная ошибка ") + symbol;
    return "системная ошибка с кодом " + std::to_string(error);
}

[[noreturn]] void ThrowErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        throw OpenFileError(Cause::Missing);
    case EACCES:
    case EPERM:
        throw OpenFileError(Cause::NoAccess);
    case EISDIR:
        throw OpenFileError(Cause::Folder);
    default:
        throw OpenFileError(Cause::Failed, SystemWords(error));
    }
}

} // namespace

std::string ReadPassportBytes(const std::filesystem::path& path)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    const passport::UniqueFd file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file)
        ThrowErrno(errno);

    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        ThrowErrno(errno);
    // A folder, a pipe or a device is no passport.
    if (S_ISDIR(st.st_mode))
        throw OpenFileError(Cause::Folder);
    if (!S_ISREG(st.st_mode))
        throw OpenFileError(Cause::NotAFile);
    if (static_cast<std::uintmax_t>(st.st_size) > passport::kMaxPassportFileSize)
        throw OpenFileError(Cause::TooLarge);

    // One byte more than a passport may have tells a file that has grown since its size was
    // taken.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    if (const int error = passport::ReadUpTo(file.get(), passport::kMaxPassportFileSize + 1, bytes);
        error != 0)
        ThrowErrno(error);
    if (bytes.size() > passport::kMaxPassportFileSize)
        throw OpenFileError(Cause::TooLarge);
    return bytes;
}

} // namespace shell
