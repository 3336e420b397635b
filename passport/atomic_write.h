// Replacing a file so that it holds either its old bytes or all of the new ones, never a part.
#pragma once

#include "passport/file_system.h"

#include <string>
#include <string_view>

namespace passport {

// Writes `bytes` to a temporary file beside `name` in the current directory, forces it onto the
// disk and renames it over `name`. Refuses a name the file system cannot hold (code 3), and
// anything but a writable regular file under that name (code 5). On failure throws IOError; the
// temporary file is gone and whatever stood under `name` is untouched.
void WriteFileAtomically(FileSystem& fileSystem, const std::string& name, std::string_view bytes);

// The same for the file `name` in the folder at `folderPath`, which is opened once, so that every
// step happens in that one folder. An empty path is the current directory.
void WriteFileAtomically(FileSystem& fileSystem, const std::string& folderPath,
                         const std::string& name, std::string_view bytes);

} // namespace passport
