// Reading a passport file that the user named, from a drop or the command line.
#pragma once

#include "frontend/openfile.h"

#include <string>

namespace winshell {

// The whole content of the file at `path`. Only a file on a disk is read: a folder, a pipe or a
// device is refused before anything waits on it. A file larger than
// passport::kMaxPassportFileSize is refused unread. Failures throw frontend::OpenFileError, with
// Windows' error in Russian words where it has no cause of its own.
std::string ReadPassportBytes(const std::wstring& path);

} // namespace winshell
