// The passport files that the command line names: files as given, folders as their *.txt files.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace passport::collect {

struct InputFile {
    std::filesystem::path path;
    std::string name; // the path as the user wrote it, in UTF-8, for the table
};

struct Inputs {
    std::vector<InputFile> files;     // in the order of the arguments, each folder's by name
    std::vector<std::string> errors;  // arguments that name nothing readable: no table then
    std::vector<std::string> notices; // worth saying, but the table is still written
};

Inputs FindInputs(std::span<const std::string> arguments);

// A path's text in UTF-8. Names that are not UTF-8 came from Windows, so they are read as
// Windows-1251.
std::string DisplayName(const std::filesystem::path& path);

} // namespace passport::collect
