// Reads one input as a stranger's file is read: never through a symbolic link, never blocking on
// a pipe, never opening a device, never more than a passport can hold.
#pragma once

#include "passport/posix_file.h"
#include "tools/collect/inputs.h"
#include "tools/collect/table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace passport::collect {

// The folder of the file read last, kept open for the next one: a folder's files come one after
// another. It was reached from the argument one name at a time when it was opened, so keeping it
// follows no link planted in a subfolder's place since. One reader thread owns one.
class FolderCache {
public:
    // The open folder that holds `input`, or -1 with the errno in `error`.
    int folderOf(const InputFile& input, int& error);

private:
    std::string argument_;
    std::vector<std::string> path_; // inside the argument
    UniqueFd folder_;
};

// The file's passport with at most `keptProblems` of its problems, or why it was not read.
CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems, FolderCache& folders);
CollectedFile ReadInput(const InputFile& input, std::size_t keptProblems);

} // namespace passport::collect
