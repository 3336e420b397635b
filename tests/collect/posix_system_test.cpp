// What the collector makes of what POSIX gives it: names from Windows, errno values of no words,
// a reading thread's own table of open files, advice on an old table that is no file.
#include "scratch_directory.h"
#include "tools/collect/folders.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace passport::collect {
namespace {

TEST(PosixNames, ANameNotInUtf8CameFromWindowsInWindows1251)
{
    EXPECT_EQ(ForeignName("\xcf\xe0\xef\xea\xe0.txt"), "Папка.txt");
}

TEST(SystemErrorText, AnErrnoWithoutWordsIsNamedByItsSymbol)
{
    EXPECT_EQ(SystemErrorText(ENOTSOCK), "системная ошибка ENOTSOCK");
    EXPECT_EQ(SystemErrorText(EDQUOT), "исчерпана дисковая квота");
    for (int error = 1; error < 134; ++error) {
        if (::strerrorname_np(error) != nullptr) {
            EXPECT_FALSE(SystemErrorText(error).ends_with(" " + std::to_string(error))) << error;
        }
    }
}

// A thread with a table of its own still reads through the folders opened before, and what it
// opens is no other thread's, so that it must close it itself.
TEST(PosixFiles, AThreadWithATableOfItsOwnKeepsWhatWasOpenAndOpensFilesOfItsOwn)
{
    const Handle before(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(before);
    bool own = false;
    bool reachesBefore = false;
    int opened = -1;
    std::thread([&] {
        own = OwnFileTable();
        struct stat st {};
        reachesBefore = ::fstat(static_cast<int>(before.native()), &st) == 0;
        opened = ::openat(static_cast<int>(before.native()), ".", O_RDONLY | O_CLOEXEC);
        // Left open: the thread's table goes with it.
    }).join();
    ASSERT_TRUE(own);
    EXPECT_TRUE(reachesBefore);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(::fcntl(opened, F_GETFD), -1);
}

// The old table's name may stand for anything by the time the new one is synced: advice on it
// never waits for a pipe's writer, never follows a link, and leaves every entry as it was.
TEST(PosixFiles, AdviceOnTheReplacedTableLeavesWhatIsNoFileAlone)
{
    const testing::ScratchDirectory scratch;
    const std::filesystem::path path = scratch.path();
    testing::WriteFile(path / "table.csv", "a;b\r\n");
    ASSERT_EQ(::mkfifo((path / "pipe.csv").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("table.csv", (path / "link.csv").c_str()), 0);
    std::filesystem::create_directory(path / "folder.csv");
    SystemError error;
    const Handle folder = OpenParent(path.string(), error);
    ASSERT_TRUE(folder);
    for (const char* name : {"table.csv", "pipe.csv", "link.csv", "folder.csv", "missing.csv"})
        DropCachedFile(folder, name);
    EXPECT_EQ(testing::ReadFile(path / "table.csv"), "a;b\r\n");
    EXPECT_TRUE(std::filesystem::is_fifo(path / "pipe.csv"));
    EXPECT_TRUE(std::filesystem::is_symlink(path / "link.csv"));
    EXPECT_EQ(testing::Listing(path),
              (std::set<std::string>{"table.csv", "pipe.csv", "link.csv", "folder.csv"}));
}

} // namespace
} // namespace passport::collect
