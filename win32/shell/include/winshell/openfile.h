// Reading a passport file that the user named, from a drop or the command line.
#pragma once

#include <stdexcept>
#include <string>

namespace winshell {

// A file too large to be a passport: it is refused before it is read.
class FileTooLargeError : public std::runtime_error {
public:
    FileTooLargeError();
};

// The whole content of the file at `path`. Only a file on a disk is read: a folder, a pipe or a
// device is refused before anything waits on it. A file larger than
// passport::kMaxPassportFileSize is refused unread. Failures throw passport::IOError with the
// code that the save would give for the same cause (2 for a missing file, 5 for no access, a
// folder or anything but a file), or FileTooLargeError.
std::string ReadPassportBytes(const std::wstring& path);

} // namespace winshell
