// The collector's folders and files on Windows: handles, each entry opened relative to its
// folder's handle by its one name (NtCreateFile with a root directory, as openat() opens), never
// through a symbolic link, a junction or a mount point, and listed through the folder's handle
// (GetFileInformationByHandleEx). A path of the command line is resolved by Windows once, when
// the run starts, as every Windows program resolves it.
#include "tools/collect/folders.h"
#include "tools/collect/names.h"
#include "tools/collect/windows_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <windows.h>
// windows.h first: winternl.h builds on its types.
#include <winternl.h>

namespace passport::collect {

namespace {

// What the walk reports for a link where a folder was asked for; mingw-w64's headers lack it.
constexpr DWORD kErrorStoppedOnSymlink = 681; // ERROR_STOPPED_ON_SYMLINK

HANDLE HandleOf(const Handle& handle)
{
    return reinterpret_cast<HANDLE>(handle.native());
}

Handle HandleFrom(HANDLE handle)
{
    return Handle(reinterpret_cast<std::intptr_t>(handle));
}

static_assert(sizeof(std::intptr_t) == sizeof(HANDLE));

SystemError WindowsError(DWORD error)
{
    return SystemError::FromWindows(error);
}

SystemError LastError()
{
    return WindowsError(::GetLastError());
}

// Symbolic links, junctions and mount points stand for a name elsewhere: those are links. Other
// reparse points keep a file's own data in another form (a file of a cloud drive, a deduplicated
// file) and are the file that their driver shows. Wine lists a link to a folder as a reparse
// point without a tag, which no driver of Windows gives: a link too.
bool IsLinkTag(DWORD tag)
{
    return IsReparseTagNameSurrogate(tag) || tag == 0;
}

// A single name in a folder, as Windows takes it: nothing that would reach beyond the folder (a
// separator, "." or ".."), name a stream (":") or a pattern, and no control character, none of
// which a name in a listing has. "." is the folder itself, opened again by an empty name.
std::optional<std::wstring> EntryName(const std::string& name)
{
    if (name == ".")
        return std::wstring();
    std::optional<std::wstring> wide = WideOfUtf8(name);
    if (!wide || wide->empty() || *wide == L"." || *wide == L".." ||
        wide->size() > UNICODE_STRING_MAX_CHARS || std::ranges::any_of(*wide, [](wchar_t c) {
            return c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
        }))
        return std::nullopt;
    return wide;
}

// Opens `name` in the folder `parent` by that name alone; the reparse point itself, when there is
// one, unless `follow`.
NTSTATUS OpenIn(HANDLE parent, const std::wstring& name, ACCESS_MASK access, ULONG options,
                bool follow, HANDLE& opened)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK status{};
    // Shared for everything, as a reading on POSIX takes no lock: the tool gets in nobody's way.
    return ::NtCreateFile(
        &opened, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &status, nullptr, 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
        options | FILE_SYNCHRONOUS_IO_NONALERT | (follow ? 0 : FILE_OPEN_REPARSE_POINT), nullptr,
        0);
}

SystemError StatusError(NTSTATUS status)
{
    return WindowsError(::RtlNtStatusToDosError(status));
}

// The volume and the file's number on it.
SystemError IdOfHandle(HANDLE handle, FileId& id)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return LastError();
    id = {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
    return {};
}

// An entry opened as itself: the handle, or that it is a link, which is never followed.
struct Child {
    Handle handle;
    bool link = false;
    DWORD attributes = 0;
};

SystemError OpenChild(const Handle& parent, const std::string& name, ACCESS_MASK access,
                      ULONG options, Child& child)
{
    const std::optional<std::wstring> wide = EntryName(name);
    if (!wide)
        return WindowsError(ERROR_INVALID_NAME);
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (const NTSTATUS status = OpenIn(HandleOf(parent), *wide, access, options, false, opened);
        !NT_SUCCESS(status))
        return StatusError(status);
    Handle itself = HandleFrom(opened);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &tag, sizeof tag))
        return LastError();
    child.attributes = tag.FileAttributes;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        child.handle = std::move(itself);
        return {};
    }
    if (IsLinkTag(tag.ReparseTag)) {
        child.link = true;
        return {};
    }
    // The file that the driver shows is opened through it, and taken only when it is the file of
    // the reparse point, not one that a link swapped in meanwhile leads to.
    if (const NTSTATUS status = OpenIn(HandleOf(parent), *wide, access, options, true, opened);
        !NT_SUCCESS(status))
        return StatusError(status);
    Handle shown = HandleFrom(opened);
    FileId before;
    FileId after;
    if (SystemError error = IdOfHandle(HandleOf(itself), before); Failed(error))
        return error;
    if (SystemError error = IdOfHandle(opened, after); Failed(error))
        return error;
    if (before != after) {
        child.link = true;
        return {};
    }
    child.handle = std::move(shown);
    return {};
}

EntryType TypeOfAttributes(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Folder : EntryType::Regular;
}

// What an opened file is, which its attributes alone do not tell: a device or a pipe.
EntryType TypeOfHandle(HANDLE handle, DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryType::Folder;
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return EntryType::Regular;
    case FILE_TYPE_CHAR:
        return EntryType::Device;
    case FILE_TYPE_PIPE:
        return EntryType::Pipe;
    default:
        return EntryType::Other;
    }
}

} // namespace

bool IsTooManyOpenFiles(const SystemError& error)
{
    switch (error.windowsError()) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_SHARING_BUFFER_EXCEEDED:
    case ERROR_NO_SYSTEM_RESOURCES:
        return true;
    default:
        return false;
    }
}

void Handle::Close(std::intptr_t native) noexcept
{
    ::CloseHandle(reinterpret_cast<HANDLE>(native));
}

std::string ForeignName(std::string_view name)
{
    return EscapedName(name);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char SeparatorAfter(std::string_view argument)
{
    const std::size_t last = argument.find_last_of("/\\");
    return last == std::string_view::npos ? '\\' : argument[last];
}

ArgumentPath SplitArgument(const std::string& path)
{
    const std::optional<std::wstring> full = FullPathOf(path);
    if (!full)
        return {path, "."}; // which then cannot be opened, and says why
    const PathParts parts = SplitFullPath(*full);
    return {Utf8OfWide(parts.folder), parts.name.empty() ? "." : Utf8OfWide(parts.name)};
}

Handle OpenParent(const std::string& path, SystemError& error)
{
    const std::optional<std::wstring> full = FullPathOf(path);
    if (!full) {
        error = WindowsError(ERROR_INVALID_NAME);
        return {};
    }
    // No right to list the folder is asked for: finding names in it is enough.
    const HANDLE folder = ::CreateFileW(
        ExtendedPath(*full).c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        error = LastError();
        return {};
    }
    Handle handle = HandleFrom(folder);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder, &info)) {
        error = LastError();
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = WindowsError(ERROR_DIRECTORY);
        return {};
    }
    return handle;
}

SystemError TypeIn(const Handle& folder, const std::string& name, EntryType& type)
{
    Child child;
    if (SystemError error = OpenChild(folder, name, 0, 0, child); Failed(error))
        return error;
    type = child.link ? EntryType::Link : TypeOfAttributes(child.attributes);
    return {};
}

Handle OpenFolder(const Handle& parent, const std::string& name, SystemError& error)
{
    Child child;
    error =
        OpenChild(parent, name, FILE_LIST_DIRECTORY | FILE_TRAVERSE, FILE_DIRECTORY_FILE, child);
    if (!Failed(error) && child.link)
        error = WindowsError(kErrorStoppedOnSymlink);
    return std::move(child.handle);
}

SystemError IdOf(const Handle& folder, FileId& id)
{
    return IdOfHandle(HandleOf(folder), id);
}

SystemError ListFolder(const Handle& folder, std::vector<ListedEntry>& entries)
{
    // The listing gets a handle of its own, which starts at the folder's first entry, so that
    // `folder` stays as it was.
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (const NTSTATUS status =
            OpenIn(HandleOf(folder), {}, FILE_LIST_DIRECTORY, FILE_DIRECTORY_FILE, true, opened);
        !NT_SUCCESS(status))
        return StatusError(status);
    const Handle listing = HandleFrom(opened);
    constexpr std::size_t kBufferSize = 64 << 10;
    const auto buffer = std::make_unique<std::uint64_t[]>(kBufferSize / sizeof(std::uint64_t));
    for (;;) {
        if (!::GetFileInformationByHandleEx(opened, FileIdBothDirectoryInfo, buffer.get(),
                                            kBufferSize)) {
            const DWORD error = ::GetLastError();
            return error == ERROR_NO_MORE_FILES ? SystemError() : WindowsError(error);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.get());
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                // The tag of a reparse point stands where the size of extended attributes would.
                const DWORD attributes = entry->FileAttributes;
                const EntryType type =
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(entry->EaSize)
                        ? EntryType::Link
                        : TypeOfAttributes(attributes);
                entries.push_back({Utf8OfWide(name), type});
            }
            if (entry->NextEntryOffset == 0)
                break;
            offset += entry->NextEntryOffset;
        }
    }
}

LinkTarget LinkTargetOf(const Handle& folder, const std::string& name, SystemError& error)
{
    // Followed only to look at what is there: attributes, never its contents.
    const std::optional<std::wstring> wide = EntryName(name);
    if (!wide) {
        error = WindowsError(ERROR_INVALID_NAME);
        return LinkTarget::Unknown;
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenIn(HandleOf(folder), *wide, 0, 0, true, opened);
    if (NT_SUCCESS(status)) {
        const Handle target = HandleFrom(opened);
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &tag, sizeof tag))
            return (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? LinkTarget::Folder
                                                                        : LinkTarget::File;
        error = LastError();
        return LinkTarget::Unknown;
    }
    error = StatusError(status);
    switch (error.windowsError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return LinkTarget::Nowhere;
    case ERROR_CANT_RESOLVE_FILENAME:
        return LinkTarget::Loop;
    default:
        return LinkTarget::Unknown;
    }
}

OpenedFile OpenToRead(const Handle& folder, const std::string& name)
{
    OpenedFile opened;
    Child child;
    opened.error = OpenChild(folder, name, FILE_READ_DATA, FILE_SEQUENTIAL_ONLY, child);
    if (Failed(opened.error))
        return opened;
    if (child.link) {
        opened.type = EntryType::Link;
        return opened;
    }
    const HANDLE file = HandleOf(child.handle);
    opened.type = TypeOfHandle(file, child.attributes);
    if (opened.type != EntryType::Regular)
        return opened;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        opened.error = LastError();
        return opened;
    }
    opened.size = static_cast<std::uint64_t>(size.QuadPart);
    opened.file = std::move(child.handle);
    return opened;
}

// A process's handles are the same on all its threads.
bool OwnFileTable()
{
    return false;
}

SystemError ReadUpTo(const Handle& file, std::size_t limit, std::uint64_t size, std::string& bytes)
{
    // The file's bytes straight into `bytes`: at first as many as it was looked at with and one
    // more, then in parts until it ends, unless the first reading found the end where it was.
    constexpr std::size_t kPart = 1 << 16;
    bool first = true;
    while (bytes.size() < limit) {
        const std::size_t start = bytes.size();
        const std::uint64_t left = limit - start;
        const auto wanted =
            static_cast<DWORD>(first ? std::min<std::uint64_t>({left, size + 1, MAXDWORD})
                                     : std::min<std::uint64_t>(left, kPart));
        bytes.resize(start + wanted);
        DWORD read = 0;
        if (!::ReadFile(HandleOf(file), bytes.data() + start, wanted, &read, nullptr)) {
            const DWORD error = ::GetLastError();
            bytes.resize(start);
            return error == ERROR_HANDLE_EOF ? SystemError() : WindowsError(error);
        }
        bytes.resize(start + read);
        if (read == 0 || (first && read == size))
            return {};
        first = false;
    }
    return {};
}

} // namespace passport::collect
