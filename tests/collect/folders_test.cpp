// A file read as the collector reads it, on every platform: in one reading of the size that it
// was looked at with, and still to its end, or to the limit, when it grew or shrank after that.
#include "scratch_directory.h"
#include "tools/collect/folders.h"
#include "tools/collect/system_error.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace passport::collect {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::WriteFile;

struct Change {
    const char* what;
    std::string before; // when the file is looked at
    std::string after;  // when it is read
    std::size_t limit;
    std::string read;
};

std::string Bytes(std::size_t size, char first = 'a')
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + static_cast<int>(i % 23));
    return bytes;
}

TEST(FileReading, ReadsWhatTheFileHoldsWhenReadWhateverItHeldWhenLookedAt)
{
    const std::string large = Bytes(200'000);
    const Change changes[] = {
        {"unchanged", "abc", "abc", 100, "abc"},
        {"empty", "", "", 100, ""},
        {"grown from empty", "", "abcdef", 100, "abcdef"},
        {"grown by a byte", "abc", "abcd", 100, "abcd"},
        {"grown much", "abc", large, 300'000, large},
        {"grown past the limit", "abc", "abcdefgh", 5, "abcde"},
        {"at the limit", "abcde", "abcde", 5, "abcde"},
        {"past the limit unchanged", "abcdefgh", "abcdefgh", 5, "abcde"},
        {"shrunk", "abcdef", "ab", 100, "ab"},
        {"emptied", "abcdef", "", 100, ""},
        {"the same size, other bytes", "abcdef", "uvwxyz", 100, "uvwxyz"},
        {"large, unchanged", large, large, 300'000, large},
        {"large, grown", large, large + "tail", 300'000, large + "tail"},
        {"large, shrunk", large, large.substr(0, 70'000), 300'000, large.substr(0, 70'000)},
    };
    const ScratchDirectory scratch;
    SystemError error;
    const Handle folder = OpenParent(scratch.path().string(), error);
    ASSERT_TRUE(folder) << SystemErrorText(error);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const fs::path path = scratch.path() / "550000.txt";
        WriteFile(path, change.before);
        OpenedFile opened = OpenToRead(folder, "550000.txt");
        ASSERT_TRUE(opened.file);
        ASSERT_EQ(opened.size, change.before.size());
        // Changed in place, through another handle, as another program would.
        {
            std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            out.write(change.after.data(), static_cast<std::streamsize>(change.after.size()));
        }
        if (change.after.size() < change.before.size())
            fs::resize_file(path, change.after.size());
        std::string bytes;
        const SystemError failed = ReadUpTo(opened.file, change.limit, opened.size, bytes);
        EXPECT_FALSE(Failed(failed)) << SystemErrorText(failed);
        EXPECT_EQ(bytes, change.read);
    }
}

} // namespace
} // namespace passport::collect
