// The platform's part of the table's file and of standard output, one implementation for each
// platform (posix_output.cpp, windows_output.cpp); output.cpp holds what they share.
#pragma once

#include "passport/file_system.h"
#include "tools/collect/folders.h"

#include <string>

namespace passport::collect {

// The folder that holds the table at `path`, opened to write in and held for the run, and the
// table's name in it; `error` says why the folder could not be opened.
Handle OpenTableFolder(const std::string& path, std::string& name, SystemError& error);

// The permissions that a new file gets, as the safe replace takes them (POSIX mode bits).
unsigned UsualPermissions();

// The system's file system, with names as the command line gives them (UTF-8 on Windows).
FileSystem& TableFileSystem();

// What stands under the table's name as the safe replace is to see it: anything but a regular
// file or a folder is refused in words (SourceFailure), and a file that is not the user's own
// hands on no permissions of its own, only `usualPermissions`.
FileStatus CheckedStatus(const Handle& folder, const std::string& name, FileStatus status,
                         unsigned usualPermissions);

// Lets the system drop what it caches of the file `name` in `folder`, the table to be replaced.
// Only advice: a name that is no longer a regular file, or one that cannot be opened, is left
// alone, and nothing is said.
void DropCachedFile(const Handle& folder, const std::string& name);

} // namespace passport::collect
