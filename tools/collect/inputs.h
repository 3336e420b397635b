// The passport files that the command line names: files as given, folders as the *.txt files
// in them and in all their subfolders.
#pragma once

#include "tools/collect/folders.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// One row of the table to be: a file to read, or an entry that is none and says why.
struct InputFile {
    // The folders that lead to it from the folder that it is read in, Inputs::roots[root], one
    // name after another: shared by the files of one folder, and none for a file right in it.
    using Folders = std::shared_ptr<const std::vector<std::string>>;

    std::size_t root = 0;
    Folders folders;
    std::string file;    // its own name in its folder, bytes as the file system holds them
    std::string name;    // as the table shows it, UTF-8
    std::string refusal; // set when it is not read: what it is instead, UTF-8

    const std::string& fileName() const { return file; }
};

struct Inputs {
    // The folders that the files are read in, open from the walk to the end of the run: each
    // folder argument, and each folder that holds a file argument.
    std::vector<Handle> roots;
    // In the order of the arguments; a folder's entries sorted by name, each subfolder's where
    // its name sorts.
    std::vector<InputFile> files;
    std::vector<std::string> errors;  // arguments that name nothing readable: no table then
    std::vector<std::string> notices; // worth saying, but the table is still written
};

// Symbolic links are never followed, neither in folders nor as an argument: an entry that is no
// regular file gets a row that says what it is. Folders deeper than this are not read.
inline constexpr std::size_t kMaxFolderDepth = 64;

// Too many open files while the folders are walked is an error of the run, as any that keeps an
// argument from being read.
Inputs FindInputs(std::span<const std::string> arguments);

inline constexpr std::string_view kTxtExtension = ".txt";

// Whether `name` ends in ".txt" in any case: Windows, where the files are written, does not tell
// "550000.txt" from "550000.TXT".
bool EndsWithTxt(std::string_view name);

} // namespace passport::collect
