// The passport files that the command line names: files as given, folders as the *.txt files
// in them and in all their subfolders.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// One row of the table to be: a file to read, or an entry that is none and says why.
struct InputFile {
    std::string argument;            // the file or the folder as the command line names it
    std::vector<std::string> inside; // for an entry found in a folder, its path below it
    std::string name;                // as the table shows it, UTF-8
    std::string refusal;             // set when it is not read: what it is instead, UTF-8

    // The last part of the path, bytes as the file system holds them.
    std::string fileName() const;
};

struct Inputs {
    // In the order of the arguments; a folder's entries sorted by name, each subfolder's where
    // its name sorts.
    std::vector<InputFile> files;
    std::vector<std::string> errors;  // arguments that name nothing readable: no table then
    std::vector<std::string> notices; // worth saying, but the table is still written
};

// Symbolic links in folders are never followed, nor one that an argument itself is: an entry
// that is no regular file gets a row that says what it is. Folders deeper than this are not read.
inline constexpr std::size_t kMaxFolderDepth = 64;

Inputs FindInputs(std::span<const std::string> arguments);

inline constexpr std::string_view kTxtExtension = ".txt";

// Whether `name` ends in ".txt" in any case: Windows, where the files are written, does not tell
// "550000.txt" from "550000.TXT".
bool EndsWithTxt(std::string_view name);

// A path's text in UTF-8. Names that are not UTF-8 came from Windows, so they are read as
// Windows-1251.
std::string DisplayName(std::string_view path);

} // namespace passport::collect
