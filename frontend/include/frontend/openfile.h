// Why a passport file that the user named could not be read, and how a box says it.
#pragma once

#include <stdexcept>
#include <string>

namespace frontend {

class OpenFileError : public std::runtime_error {
public:
    enum class Cause {
        Missing,  // no such file, or a part of the path is not a folder
        Folder,   // a folder of that name
        NotAFile, // a pipe, a device or a socket
        NoAccess, // the user may not read it
        TooLarge, // larger than passport::kMaxPassportFileSize
        Failed,   // any other failure of the system, which `systemWords` names
    };

    // `systemWords` names a failure of the system in Russian (UTF-8), in the platform's words for
    // its error ("открыто слишком много файлов"); the other causes have words of their own.
    // what() names the cause in Russian (UTF-8).
    explicit OpenFileError(Cause cause, std::string systemWords = {});
    Cause cause() const noexcept { return cause_; }

private:
    Cause cause_;
};

// The sentence that tells the user why the file named `fileName` (Windows-1251) could not be
// read, naming it: "Файл 551111.txt не найден.", "551111.txt — это папка, а не файл паспорта.",
// ... In Windows-1251.
std::string OpenFailureText(const OpenFileError& error, const std::string& fileName);

} // namespace frontend
