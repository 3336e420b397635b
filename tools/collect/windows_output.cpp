// The table's file and standard output on Windows: the core's Windows file system, with names in
// UTF-8, in the table's folder held open by its handle.
#include "passport/windows_file_system.h"
#include "tools/collect/console.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/output.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table_folder.h"
#include "tools/collect/windows_text.h"

#include <algorithm>
#include <windows.h>

namespace passport::collect {

namespace {

bool outputWasClosed = false;
bool readerGone = false;

} // namespace

Handle OpenTableFolder(const std::string& path, std::string& name, SystemError& error)
{
    // A name that Windows takes for a device ("con.csv" is CON to it) resolves into the devices'
    // own namespace: no file would take the table there.
    const std::optional<std::wstring> full = FullPathOf(path);
    if (!full || full->starts_with(LR"(\\.\)")) {
        error = SystemError::FromWindows(ERROR_INVALID_NAME);
        return {};
    }
    const PathParts parts = SplitFullPath(*full);
    name = Utf8OfWide(parts.name);
    // Held without sharing it for deleting, as the core holds a passport's folder: nobody can
    // rename or remove it while the table is made in it.
    const HANDLE folder = ::CreateFileW(ExtendedPath(parts.folder).c_str(),
                                        FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        error = SystemError::FromWindows(::GetLastError());
        return {};
    }
    Handle handle(reinterpret_cast<std::intptr_t>(folder));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder, &info)) {
        error = SystemError::FromWindows(::GetLastError());
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = SystemError::FromWindows(ERROR_DIRECTORY);
        return {};
    }
    return handle;
}

unsigned UsualPermissions()
{
    // A new file's access rights are those that its folder gives every new file.
    return 0;
}

FileSystem& TableFileSystem()
{
    static WindowsFileSystem fileSystem(NameEncoding::Utf8);
    return fileSystem;
}

FileStatus CheckedStatus(const Handle& folder, const std::string& name, FileStatus status, unsigned)
{
    // A table that another user left hands on no access rights, which the new one takes from its
    // folder, only its hidden attribute, which gives nobody a right.
    switch (status.type) {
    case FileStatus::Type::Link:
        throw SourceFailure{NotAFileText(folder, name, EntryType::Link)};
    case FileStatus::Type::Other:
        throw SourceFailure{NotAFileText(EntryType::Other)};
    default:
        return status;
    }
}

// Windows drops a replaced file's cache as it sees fit: there is nothing to advise on.
void DropCachedFile(const Handle&, const std::string&) {}

std::optional<std::string> WriteToStandardOutput(std::string_view bytes)
{
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (outputWasClosed || output == nullptr || output == INVALID_HANDLE_VALUE)
        return SystemErrorText(SystemError::FromWindows(ERROR_INVALID_HANDLE));
    // A console shows the table as text: it takes characters, not UTF-8.
    if (console::IsTerminal(console::Stream::Output)) {
        console::Write(console::Stream::Output, bytes);
        return std::nullopt;
    }
    constexpr std::size_t kPart = 1 << 20;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto part = static_cast<DWORD>(std::min(bytes.size(), kPart));
        if (!::WriteFile(output, bytes.data(), part, &written, nullptr)) {
            const DWORD error = ::GetLastError();
            // Windows says 232 of a pipe whose reader has gone, wine 233.
            readerGone = error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED ||
                         error == ERROR_BROKEN_PIPE;
            return SystemErrorText(SystemError::FromWindows(error));
        }
        bytes.remove_prefix(written);
    }
    return std::nullopt;
}

bool ReaderOfOutputGone()
{
    return readerGone;
}

void GuardStandardDescriptors()
{
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    outputWasClosed = output == nullptr || output == INVALID_HANDLE_VALUE;
}

} // namespace passport::collect
