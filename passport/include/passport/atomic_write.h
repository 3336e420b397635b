// Replacing a file so that it holds either its old bytes or all of the new ones, never a part.
#pragma once

#include "passport/file_system.h"

#include <functional>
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

// Takes the new file's bytes, in order, as many at a time as the caller likes.
using ByteSink = std::function<void(std::string_view bytes)>;
// Makes the new file's bytes and hands them to the sink it is given.
using ByteSource = std::function<void(const ByteSink& write)>;

// The same, with the bytes made while the temporary file is written, so that they need never be
// held all at once. Whatever `source` throws is thrown on, and leaves the old file as it was.
void WriteFileAtomically(FileSystem& fileSystem, const std::string& folderPath,
                         const std::string& name, const ByteSource& source);

} // namespace passport
