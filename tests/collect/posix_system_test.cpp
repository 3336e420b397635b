// What the collector makes of what POSIX gives it: names from Windows, errno values of no words.
#include "tools/collect/folders.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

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

} // namespace
} // namespace passport::collect
