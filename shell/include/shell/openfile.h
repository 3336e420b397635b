// Reading a passport file that the user named, from a drop or the command line.
#pragma once

#include "frontend/openfile.h"

#include <filesystem>
#include <string>

namespace shell {

using frontend::OpenFailureText;
using frontend::OpenFileError;

// The whole content of the file at `path`. Only a regular file is read; it is opened without
// blocking, so that a pipe or a device named in its place is refused before anything waits on
// it. A file larger than passport::kMaxPassportFileSize is refused unread. Failures throw
// OpenFileError.
std::string ReadPassportBytes(const std::filesystem::path& path);

} // namespace shell
