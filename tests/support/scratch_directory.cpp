/*
 * Gives a test its own current directory and reads, writes and lists files there. The constructor
 * notes the old directory, makes a new one and enters it; the destructor goes back and deletes it.
 * The current directory belongs to the whole process, so relative paths in all its threads follow
 * the change.
 */
#include "scratch_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace passport::testing {

namespace {

#ifdef _WIN32
// A directory of a random name that did not exist before: create_directory refuses one that does.
std::filesystem::path MakeScratchDirectory()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "passport-test-%08x", random());
        // create_directory answers false for a directory that already exists, and the next attempt
        // draws another name.
        if (std::filesystem::create_directory(base / name))
            return base / name;
    }
    throw std::runtime_error("no fresh scratch directory in " + base.string());
}
#else
// Readable by its owner alone.
std::filesystem::path MakeScratchDirectory()
{
    std::string name = (std::filesystem::temp_directory_path() / "passport-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so the string must be modifiable and is
    // itself the result.
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    return name;
}
#endif

} // namespace

ScratchDirectory::ScratchDirectory()
    : previous_(std::filesystem::current_path()), path_(MakeScratchDirectory())
{
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code error;
    // Left before the removal, since Windows does not delete a process's current directory. The
    // error_code forms are used because a destructor must not throw.
    std::filesystem::current_path(previous_, error);
#ifdef _WIN32
    // In the form of path that Windows takes without its limit of 260 characters, which the
    // longest names in a scratch directory pass.
    std::filesystem::remove_all(
        L"\\\\?\\" + std::filesystem::absolute(path_).make_preferred().wstring(), error);
#else
    std::filesystem::remove_all(path_, error);
#endif
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", path_.string().c_str(),
                     error.message().c_str());
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF as it is on Windows, so tests compare the exact bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::set<std::string> Listing(const std::filesystem::path& directory)
{
    std::set<std::string> names;
    // The iterator leaves out "." and "..", so an empty directory gives an empty set.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace passport::testing
