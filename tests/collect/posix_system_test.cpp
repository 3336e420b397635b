// What the collector makes of what POSIX gives it: names from Windows, errno values of no words,
// a reading thread's own table of open files.
#include "tools/collect/folders.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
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

} // namespace
} // namespace passport::collect
