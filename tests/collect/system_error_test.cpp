/*
 * Pins the exact Russian wording given for failed system calls and for failed file replacements.
 * Whole strings are compared, so a message that gains an error number or changes by a letter fails
 * here.
 */
#include "passport/file.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace passport::collect {
namespace {

TEST(SystemErrorText, NamesCausesInWordsNotNumbers)
{
    const std::pair<int, std::string> cases[] = {
        {ELOOP, "это символическая ссылка (по ссылкам программа не ходит) или ссылки ведут по "
                "кругу"},
        {EBADF, "поток закрыт или открыт не для этого"},
        {EPIPE, "программа, читавшая вывод, уже закрыла его"},
        {EMFILE, "открыто слишком много файлов"},
        {ENOSPC, "на диске нет места"},
        {EACCES, "нет доступа"},
        {ENOENT, "нет такого файла или папки"},
        {EIO, "ошибка ввода-вывода: носитель повреждён или отключён"},
    };
    // The raw errno value and the SystemError made from it must lead to the same words.
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(SystemErrorText(error), text) << error;
        EXPECT_EQ(SystemErrorText(SystemError::FromErrno(error)), text) << error;
    }
}

TEST(IOErrorText, SaysWhyTheReplaceFailed)
{
    EXPECT_EQ(IOErrorText(IOError(5, Refusal::Folder)), "это папка");
    EXPECT_EQ(IOErrorText(IOError(3, Refusal::InvalidName)), "недопустимое имя файла");
    EXPECT_EQ(IOErrorText(IOError(112, SystemError::FromErrno(ENOSPC))), "на диске нет места");
    // Without a second argument the number alone decides: 5 reads as no access here, but as a
    // folder above, where Refusal::Folder is given.
    EXPECT_EQ(IOErrorText(IOError(3)), "недопустимое имя файла");
    EXPECT_EQ(IOErrorText(IOError(5)), "нет доступа");
}

} // namespace
} // namespace passport::collect
