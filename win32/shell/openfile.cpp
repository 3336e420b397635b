#include "winshell/openfile.h"

#include "passport/file.h"
#include "passport/io_codes.h"
#include "passport/read.h"
#include "passport/windows_file_system.h"
#include "winshell/text.h"

#include <algorithm>
#include <windows.h>

namespace winshell {

namespace {

[[noreturn]] void ThrowLastError()
{
    throw passport::IOError(passport::CodeOfWindowsError(GetLastError()));
}

// The reader's own words for such a file, as a sentence of the shell's reports (UTF-8).
std::string TooLargeSentence()
{
    std::wstring sentence = FromCp1251(passport::FileTooLargeMessage());
    if (!sentence.empty())
        CharUpperBuffW(sentence.data(), 1);
    return ToUtf8(sentence);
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

FileTooLargeError::FileTooLargeError() : std::runtime_error(TooLargeSentence()) {}

std::string ReadPassportBytes(const std::wstring& path)
{
    // Without backup semantics a folder does not open: Windows refuses it with code 5, as the
    // save refuses a folder in a passport's place.
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError();
    // A pipe, a console or another device is no passport.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw passport::IOError(passport::io_code::kAccessDenied);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        ThrowLastError();
    if (static_cast<std::uintmax_t>(size.QuadPart) > passport::kMaxPassportFileSize)
        throw FileTooLargeError();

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
            ThrowLastError();
        if (read == 0)
            break;
        bytes.append(chunk, read);
    }
    if (bytes.size() > passport::kMaxPassportFileSize)
        throw FileTooLargeError();
    return bytes;
}

} // namespace winshell
