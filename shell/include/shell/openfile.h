// Reading a passport file that the user named, from a drop or the command line.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace shell {

// Why a file that the user named could not be read. what() names the cause in Russian (UTF-8).
class OpenFileError : public std::runtime_error {
public:
    enum class Cause {
        Missing,  // no such file, or a part of the path is not a folder
        Folder,   // a folder of that name
        NotAFile, // a pipe, a device or a socket
        NoAccess, // the user may not read it
        TooLarge, // larger than passport::kMaxPassportFileSize
        Failed,   // any other failure of the system, systemError() says which
    };

    explicit OpenFileError(Cause cause, int systemError = 0);
    Cause cause() const noexcept { return cause_; }
    int systemError() const noexcept { return systemError_; }

private:
    Cause cause_;
    int systemError_;
};

// The whole content of the file at `path`. Only a regular file is read; it is opened without
// blocking, so that a pipe or a device named in its place is refused before anything waits on
// it. A file larger than passport::kMaxPassportFileSize is refused unread. Failures throw
// OpenFileError.
std::string ReadPassportBytes(const std::filesystem::path& path);

// The sentence that tells the user why the file named `fileName` (Windows-1251) could not be
// read, naming it: "Файл 551111.txt не найден.", "551111.txt — это папка, а не файл паспорта.",
// ... In Windows-1251.
std::string OpenFailureText(const OpenFileError& error, const std::string& fileName);

} // namespace shell
