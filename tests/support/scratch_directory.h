// A scratch working directory, and the file helpers that tests use in it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace passport::testing {

// Makes a fresh directory under the system's temporary directory the current one, for as long as
// it lives; then restores the previous current directory and removes the scratch directory.
// Throws std::runtime_error when it cannot be made.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Creates or replaces the file with `bytes`; throws std::runtime_error when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// Every name in `directory`, hidden ones included.
std::set<std::string> Listing(const std::filesystem::path& directory);

} // namespace passport::testing
