#include "winshell/openfile.h"

#include "passport/read.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <windows.h>

namespace winshell {

namespace {

using frontend::OpenFileError;
using Cause = OpenFileError::Cause;

// The words for the failures of the system that opening or reading a file can meet besides
// those with a cause of their own.
std::string SystemWords(DWORD error)
{
    static constexpr std::array<std::pair<DWORD, std::string_view>, 9> kWords{{
        {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
        {ERROR_LOCK_VIOLATION, "часть файла занята другой программой"},
        {ERROR_NOT_READY, "устройство не готово"},
        {ERROR_CRC, "ошибка чтения: носитель повреждён"},
        {ERROR_IO_DEVICE, "ошибка ввода-вывода: носитель повреждён или отключён"},
        {ERROR_FILENAME_EXCED_RANGE, "слишком длинное имя"},
        {ERROR_TOO_MANY_OPEN_FILES, "открыто слишком много файлов"},
        {ERROR_NOT_ENOUGH_MEMORY, "не хватает памяти"},
        {ERROR_NETNAME_DELETED, "сетевой диск больше недоступен"},
    }};
    for (const auto& [known, words] : kWords) {
        if (known == error)
            return std::string(words);
    }
    return "системная ошибка Windows с кодом " + std::to_string(error);
}

[[noreturn]] void ThrowLastError(const std::wstring& path)
{
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        throw OpenFileError(Cause::Missing);
    case ERROR_ACCESS_DENIED: {
        // Windows refuses to open a folder as a file with the same code as a file it may not
        // read.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw OpenFileError(Cause::Folder);
        throw OpenFileError(Cause::NoAccess);
    }
    default:
        throw OpenFileError(Cause::Failed, SystemWords(error));
    }
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

} // namespace

std::string ReadPassportBytes(const std::wstring& path)
{
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError(path);
    // A pipe, a console or another device is no passport.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw OpenFileError(Cause::NotAFile);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        ThrowLastError(path);
    if (static_cast<std::uintmax_t>(size.QuadPart) > passport::kMaxPassportFileSize)
        throw OpenFileError(Cause::TooLarge);

    // One byte more than a passport may have tells a file that has grown since its size was
    // taken.
    const std::size_t limit = static_cast<std::size_t>(passport::kMaxPassportFileSize) + 1;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        DWORD read = 0;
        const auto want = static_cast<DWORD>(std::min(sizeof chunk, limit - bytes.size()));
        if (!ReadFile(file.get(), chunk, want, &read, nullptr))
            ThrowLastError(path);
        if (read == 0)
            break;
        bytes.append(chunk, read);
    }
    if (bytes.size() > passport::kMaxPassportFileSize)
        throw OpenFileError(Cause::TooLarge);
    return bytes;
}

} // namespace winshell
