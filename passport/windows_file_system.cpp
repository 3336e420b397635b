#include "passport/windows_file_system.h"

#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/io_codes.h"
#include "passport/utf8.h"
#include "temporary_name.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>
#include <windows.h>
// windows.h first: bcrypt.h builds on its types.
#include <bcrypt.h>

namespace passport {

namespace {

using namespace io_code;

// A code of Windows that mingw-w64's headers lack.
constexpr unsigned long kErrorDiskQuotaExceeded = 1295; // ERROR_DISK_QUOTA_EXCEEDED

// Windows' codes whose cause has a code of its own in the table.
constexpr auto kNeighbourCodes = std::to_array<std::pair<unsigned long, int>>({
    {ERROR_INVALID_DRIVE, kInvalidFilename}, // a path that is not there, like 3 itself
    {ERROR_BAD_NETPATH, kInvalidFilename},
    {ERROR_BAD_NET_NAME, kInvalidFilename},
    {ERROR_INVALID_NAME, kInvalidFilename},
    {ERROR_BAD_PATHNAME, kInvalidFilename},
    {ERROR_FILENAME_EXCED_RANGE, kInvalidFilename},
    {ERROR_DIRECTORY, kInvalidFilename},
    {ERROR_SHARING_BUFFER_EXCEEDED, kTooManyOpenFiles},
    {ERROR_WRITE_PROTECT, kAccessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, kAccessDenied},
    {ERROR_CANNOT_MAKE, kAccessDenied},
    {ERROR_DELETE_PENDING, kAccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, kAccessDenied},
    {ERROR_CANT_ACCESS_FILE, kAccessDenied},
    {ERROR_LOCK_VIOLATION, kSharingViolation},
    {ERROR_USER_MAPPED_FILE, kSharingViolation},
    {ERROR_HANDLE_DISK_FULL, kDiskFull},
    {kErrorDiskQuotaExceeded, kDiskFull},
    // The table's codes for causes that no file function reports: passed through, these
    // unrelated errors would borrow those causes' messages.
    {kReadBeyondEnd, kGeneralFailure},
    {kDiskFullRunTime, kGeneralFailure},
    {kInvalidNumericInput, kGeneralFailure},
});

// The longest name that Windows' file systems hold, in UTF-16 units.
constexpr std::size_t kMaxNameLength = 255;

[[noreturn]] void ThrowWindowsError(DWORD error)
{
    throw IOError(CodeOfWindowsError(error), SystemError::FromWindows(error));
}

[[noreturn]] void ThrowLastError()
{
    ThrowWindowsError(::GetLastError());
}

HANDLE HandleOf(NativeHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

NativeHandle NativeOf(HANDLE handle)
{
    return reinterpret_cast<NativeHandle>(handle);
}

static_assert(sizeof(NativeHandle) == sizeof(HANDLE));

// A handle that closes itself.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle()
    {
        if (*this)
            ::CloseHandle(handle_);
    }

    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

void AppendUtf16(std::wstring& text, char32_t cp)
{
    if (cp < 0x10000) {
        text.push_back(static_cast<wchar_t>(cp));
        return;
    }
    cp -= 0x10000;
    text.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    text.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

// The text that Windows is given for a name or a path, or nothing when the bytes are no text in
// that encoding: malformed UTF-8, or a NUL, which would cut the name short.
std::optional<std::wstring> Utf16Of(std::string_view bytes, NameEncoding encoding)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t cp = 0;
        if (encoding == NameEncoding::Windows1251) {
            cp = cp1251::CodePointOf(static_cast<unsigned char>(bytes[pos++]));
        } else {
            const Utf8Step step = DecodeUtf8(bytes, pos);
            if (!step.valid)
                return std::nullopt;
            cp = step.codePoint;
            pos += step.length;
        }
        if (cp == 0)
            return std::nullopt;
        AppendUtf16(text, cp);
    }
    return text;
}

wchar_t AsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether Windows opens a device for the name: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to
// LPT9 (the superscript digits 1, 2 and 3 count as digits there), CONIN$ and CONOUT$, in any
// case, alone or before an extension, blanks before the extension included.
bool IsDeviceName(std::wstring_view name)
{
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    std::wstring upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    for (const std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (upper == device)
            return true;
    }
    if (upper.size() != 4 || !(upper.starts_with(L"COM") || upper.starts_with(L"LPT")))
        return false;
    const wchar_t digit = upper[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

// Whether Windows takes the name as it stands, for one file in the folder it is given.
bool IsPlainName(std::wstring_view name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (const wchar_t c : name) {
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            return false;
    }
    // Windows drops a name's trailing dots and blanks, so that it would name another file.
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return !IsDeviceName(name);
}

// A full path in the form that Windows takes as it stands ("\\?\C:\...", "\\?\UNC\server\..."):
// no name in it is altered and no length limit applies but the file system's own.
std::wstring ExtendedPath(std::wstring path)
{
    if (path.starts_with(LR"(\\?\)"))
        return path;
    if (path.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + path.substr(2);
    return LR"(\\?\)" + path;
}

// Asks a function that fills a buffer of UTF-16 characters and returns the length it needs when
// the buffer is too small, the length it filled otherwise, or 0 on failure.
template <class Fill> std::wstring FilledString(Fill fill)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            ThrowLastError();
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);
    }
}

// The folder's path, ending in a backslash. An opened folder's path is found afresh from its
// handle each time, so that every step works in that very folder wherever it is.
std::wstring FolderPath(const Folder& folder)
{
    std::wstring path;
    if (folder.handle == kNoHandle) {
        path = ExtendedPath(FilledString(
            [](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); }));
    } else {
        path = FilledString([&](wchar_t* buffer, DWORD size) {
            return ::GetFinalPathNameByHandleW(HandleOf(folder.handle), buffer, size,
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        });
    }
    if (!path.ends_with(L'\\'))
        path += L'\\';
    return path;
}

// The pauses between the tries of a step that another program's handle may hold up: doubling from
// a millisecond, about a second in all, since a scanner mostly lets go of a file within
// milliseconds, and seldom holds it for longer than a fraction of a second.
constexpr auto kPausesMs = std::to_array<int>({1, 2, 4, 8, 16, 32, 64, 128, 256, 512});

// Whether a refusal may be no more than another program that holds the file open for a moment.
// Denied access is among them: Windows refuses so to rename over a file that such a program holds.
bool MayPassSoon(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

// Runs `step`, a call that returns FALSE and sets the last error when it fails, until it succeeds,
// fails for another cause, or the pauses are spent. Returns ERROR_SUCCESS or the last error.
template <class Step> DWORD TriedWhileHeld(const WindowsFileSystem::Pause& pause, Step step)
{
    for (std::size_t pauses = 0;; ++pauses) {
        if (step())
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (!MayPassSoon(error) || pauses == kPausesMs.size())
            return error;
        pause(std::chrono::milliseconds(kPausesMs[pauses]));
    }
}

void SleepFor(std::chrono::milliseconds duration)
{
    ::Sleep(static_cast<DWORD>(duration.count()));
}

std::string RandomTemporaryName()
{
    TemporaryNameBits random{};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, random.data(), random.size(),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        ThrowWindowsError(ERROR_GEN_FAILURE);
    return TemporaryName(random);
}

} // namespace

int CodeOfWindowsError(unsigned long error)
{
    for (const auto& [windowsError, code] : kNeighbourCodes) {
        if (windowsError == error)
            return code;
    }
    return error <= INT_MAX ? static_cast<int>(error) : kGeneralFailure;
}

WindowsFileSystem::WindowsFileSystem(NameEncoding encoding, Pause pause)
    : encoding_(encoding), pause_(pause ? std::move(pause) : Pause(SleepFor))
{}

bool WindowsFileSystem::isValidName(std::string_view name) const
{
    const std::optional<std::wstring> text = Utf16Of(name, encoding_);
    return text && IsPlainName(*text);
}

std::wstring WindowsFileSystem::pathIn(const Folder& folder, const std::string& name) const
{
    // Checked again here, so that no name, whoever passes it, reaches outside the folder.
    const std::optional<std::wstring> text = Utf16Of(name, encoding_);
    if (!text || !IsPlainName(*text))
        throw IOError(kInvalidFilename, Refusal::InvalidName);
    return FolderPath(folder) + *text;
}

Folder WindowsFileSystem::openFolder(const std::string& path)
{
    const std::optional<std::wstring> text = Utf16Of(path, encoding_);
    if (!text || text->empty())
        throw IOError(kInvalidFilename, Refusal::InvalidName);
    // Not shared for deleting: while the folder is held, nobody can rename or remove it.
    UniqueHandle folder(::CreateFileW(text->c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder)
        ThrowLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder.get(), &info))
        ThrowLastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        ThrowWindowsError(ERROR_DIRECTORY);
    return Folder{NativeOf(folder.release())};
}

void WindowsFileSystem::closeFolder(const Folder& folder) noexcept
{
    if (folder.handle != kNoHandle)
        ::CloseHandle(HandleOf(folder.handle));
}

FileStatus WindowsFileSystem::status(const Folder& folder, const std::string& name)
{
    const std::wstring path = pathIn(folder, name);
    // Attributes alone: an open that no sharing mode refuses, of a reparse point itself.
    UniqueHandle file(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
        nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return {};
        ThrowWindowsError(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info))
        ThrowLastError();
    const DWORD attributes = info.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return {FileStatus::Type::Link, 0, false};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {FileStatus::Type::Folder, 0, false};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return {FileStatus::Type::Other, 0, false};

    // A hidden passport stays hidden. The replacement's access rights are those that the folder
    // gives every new file.
    const unsigned kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return {FileStatus::Type::Regular, kept, false};
    // Whether the file may be written and renamed over, asked of the file itself: a file that
    // another program holds open without sharing it for writing or deleting gives a sharing
    // violation here, as it would to a program that opened it to write it afresh, instead of the
    // refusal of the rename at the end.
    const UniqueHandle probe(::CreateFileW(path.c_str(), FILE_WRITE_DATA | DELETE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
    if (!probe) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return {FileStatus::Type::Regular, kept, false};
        ThrowWindowsError(error);
    }
    return {FileStatus::Type::Regular, kept, true};
}

OpenFile WindowsFileSystem::createTemporary(const Folder& folder,
                                            std::optional<unsigned> permissions)
{
    const DWORD attributes =
        permissions && *permissions != 0 ? *permissions : FILE_ATTRIBUTE_NORMAL;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = RandomTemporaryName();
        // Open for writing only and shared for reading only: while it is open, nobody else may
        // write, rename or delete it. CREATE_NEW takes no name that is there already, neither a
        // file's nor a link's.
        const HANDLE file =
            ::CreateFileW(pathIn(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_NEW, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            ThrowWindowsError(error);
        }
        return {NativeOf(file), std::move(name)};
    }
    ThrowWindowsError(ERROR_FILE_EXISTS);
}

void WindowsFileSystem::write(const OpenFile& file, std::string_view bytes)
{
    constexpr std::size_t kMaxPart = 1 << 30;
    while (!bytes.empty()) {
        const auto part = static_cast<DWORD>(std::min(bytes.size(), kMaxPart));
        DWORD written = 0;
        if (!::WriteFile(HandleOf(file.handle), bytes.data(), part, &written, nullptr))
            ThrowLastError();
        if (written == 0) // a disk file takes all or fails; never loop on nothing
            ThrowWindowsError(ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
    }
}

void WindowsFileSystem::sync(const OpenFile& file)
{
    if (!::FlushFileBuffers(HandleOf(file.handle)))
        ThrowLastError();
}

void WindowsFileSystem::close(const OpenFile& file)
{
    if (!::CloseHandle(HandleOf(file.handle)))
        ThrowLastError();
}

void WindowsFileSystem::rename(const Folder& folder, const std::string& from, const std::string& to)
{
    const std::wstring source = pathIn(folder, from);
    const std::wstring target = pathIn(folder, to);
    // Write-through: the call returns once the new name is on the disk. A refused rename has
    // changed neither file, so it may be tried again.
    const DWORD error = TriedWhileHeld(pause_, [&] {
        return ::MoveFileExW(source.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
    if (error != ERROR_SUCCESS)
        ThrowWindowsError(error);
}

void WindowsFileSystem::remove(const Folder& folder, const std::string& name) noexcept
{
    try {
        // The temporary file of a failed replace is held, as often as not, by the same program
        // that held up its rename.
        const std::wstring path = pathIn(folder, name);
        TriedWhileHeld(pause_, [&] { return ::DeleteFileW(path.c_str()); });
    } catch (...) {
        // Best effort: a folder whose path cannot be told leaves nothing to remove by name.
    }
}

void WindowsFileSystem::syncDirectory(const Folder&) noexcept
{
    // Windows has no sync of a folder: the rename went to the disk through MOVEFILE_WRITE_THROUGH.
}

FileSystem& SystemFileSystem()
{
    static WindowsFileSystem fileSystem(NameEncoding::Windows1251);
    return fileSystem;
}

} // namespace passport
