#include "shell/openfile.h"

#include "passport/cp1251.h"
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

using passport::operator""_cp1251;
using Cause = OpenFileError::Cause;

[[noreturn]] void ThrowErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        throw OpenFileError(Cause::Missing, error);
    case EACCES:
    case EPERM:
        throw OpenFileError(Cause::NoAccess, error);
    case EISDIR:
        throw OpenFileError(Cause::Folder, error);
    default:
        throw OpenFileError(Cause::Failed, error);
    }
}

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

std::string CauseWords(Cause cause, int systemError)
{
    switch (cause) {
    case Cause::Missing:
        return "файл не найден";
    case Cause::Folder:
        return "это папка, а не файл паспорта";
    case Cause::NotAFile:
        return "это не файл паспорта, а устройство или канал";
    case Cause::NoAccess:
        return "нет прав на чтение файла";
    case Cause::TooLarge:
        return passport::Cp1251ToUtf8(passport::FileTooLargeMessage());
    case Cause::Failed:
        break;
    }
    return SystemWords(systemError);
}

} // namespace

OpenFileError::OpenFileError(Cause cause, int systemError)
    : std::runtime_error(CauseWords(cause, systemError)), cause_(cause), systemError_(systemError)
{}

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

std::string OpenFailureText(const OpenFileError& error, const std::string& fileName)
{
    const std::string file = std::string("Файл "_cp1251) + fileName;
    switch (error.cause()) {
    case Cause::Missing:
        return file + std::string(" не найден."_cp1251);
    case Cause::Folder:
    case Cause::NotAFile:
        return fileName + std::string(" — "_cp1251) + passport::Utf8ToCp1251(error.what()) + ".";
    case Cause::NoAccess:
        return std::string("Нет прав на чтение файла "_cp1251) + fileName + ".";
    case Cause::TooLarge:
        return file + std::string(" больше "_cp1251) +
               std::to_string(passport::kMaxPassportFileSize >> 20) +
               std::string(" МБ: это не паспорт работы."_cp1251);
    case Cause::Failed:
        break;
    }
    return file + std::string(" не прочитан: "_cp1251) + passport::Utf8ToCp1251(error.what()) + ".";
}

} // namespace shell
