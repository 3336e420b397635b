// The file system of a Windows machine, behind the writer's FileSystem interface.
#pragma once

#include "passport/file_system.h"

#include <chrono>
#include <functional>

namespace passport {

// The code of io_codes.h that stands for the same cause as `error` (a GetLastError() value).
// Windows' own codes are those codes already and pass through as they are; the neighbours that
// stand for the same cause fold onto them (123, a name Windows refuses, onto 3; 39, a full disk,
// onto 112; 33, a locked range, onto 32; ...), and the codes that the table keeps for causes of
// no file function (100, 101, 106) become 31, a general failure.
int CodeOfWindowsError(unsigned long error);

// How the bytes that name files and folders are read on their way to Windows, which takes them
// as UTF-16: a passport's name is the identifier's Windows-1251 text; paths that come from a
// command line are UTF-8.
enum class NameEncoding { Windows1251, Utf8 };

// Files are created with CreateFileW, written with WriteFile, forced onto the disk with
// FlushFileBuffers and put in place with MoveFileExW; nothing follows a link or another reparse
// point at the end of a name. A name must stand for itself: one that Windows would alter (a
// trailing dot or blank) or send elsewhere (a device such as CON, NUL, COM1 or LPT1, a stream
// after a colon, a path) is no valid name, nor is one that is no text in the encoding.
//
// A virus scanner or the search indexer opens a file that has just been written for a moment,
// often without sharing it for deleting; while it does, Windows refuses to rename the file or to
// rename another over it, and to delete it. So a rename or a removal that is refused as denied
// access, a sharing violation or a locked range is tried again after a short pause that grows
// each time, for about a second in all; then the last refusal stands. Nothing else is retried.
class WindowsFileSystem final : public FileSystem {
public:
    // Waits between two tries; Sleep unless another is given.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    explicit WindowsFileSystem(NameEncoding encoding = NameEncoding::Windows1251, Pause pause = {});

    bool isValidName(std::string_view name) const override;
    Folder openFolder(const std::string& path) override;
    void closeFolder(const Folder& folder) noexcept override;
    FileStatus status(const Folder& folder, const std::string& name) override;
    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override;
    void write(const OpenFile& file, std::string_view bytes) override;
    void sync(const OpenFile& file) override;
    void close(const OpenFile& file) override;
    void rename(const Folder& folder, const std::string& from, const std::string& to) override;
    void remove(const Folder& folder, const std::string& name) noexcept override;
    void syncDirectory(const Folder& folder) noexcept override;

private:
    std::wstring pathIn(const Folder& folder, const std::string& name) const;

    NameEncoding encoding_;
    Pause pause_;
};

} // namespace passport
