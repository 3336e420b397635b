// What the collector makes of what Windows gives it and takes from it: error codes in the words
// of the same causes on POSIX, and text for a stream that is no console as UTF-8 with CR LF.
#include "tools/collect/console.h"
#include "tools/collect/folders.h"
#include "tools/collect/system_error.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <initializer_list>
#include <windows.h>

namespace passport::collect {
namespace {

// A loop feeds each code through SystemError::FromWindows and compares the whole text, so a code
// that lost its own words and fell back to the numbered form would fail here.
TEST(WindowsErrorText, NamesWindowsCodesInTheWordsOfTheirCause)
{
    // Rows built with SystemErrorText(errno) tie a Windows code to the wording of its POSIX cause,
    // so rewording that cause keeps them passing. Rows with literal text pin the words themselves
    // and must be edited along with them.
    const std::pair<DWORD, std::string> cases[] = {
        {ERROR_FILE_NOT_FOUND, SystemErrorText(ENOENT)},
        {ERROR_PATH_NOT_FOUND, "нет такого пути: одной из папок на нём нет"},
        {ERROR_ACCESS_DENIED, SystemErrorText(EACCES)},
        {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
        {ERROR_LOCK_VIOLATION, "часть файла заперта другой программой"},
        {ERROR_DISK_FULL, SystemErrorText(ENOSPC)},
        {ERROR_HANDLE_DISK_FULL, "на диске нет места"},
        {ERROR_TOO_MANY_OPEN_FILES, SystemErrorText(EMFILE)},
        {ERROR_DIRECTORY, SystemErrorText(ENOTDIR)},
        {ERROR_INVALID_NAME, "недопустимое имя файла или папки"},
        {ERROR_FILENAME_EXCED_RANGE, "слишком длинное имя"},
        {ERROR_NO_DATA, SystemErrorText(EPIPE)},
        {ERROR_NOT_READY, "диск не готов: он вынут или не вставлен"},
        {ERROR_WRITE_PROTECT, "диск защищён от записи"},
        {ERROR_CANT_ACCESS_FILE, "это ссылка, по которой Windows не может пройти"},
        {ERROR_CANT_RESOLVE_FILENAME, "ссылки ведут по кругу"},
        {681, "это символическая ссылка или точка соединения: по ссылкам программа не ходит"},
        {225, "антивирус нашёл в файле вирус и не даёт его открыть"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(SystemErrorText(SystemError::FromWindows(code)), text) << code;

    // Any other code is named by its number and what Windows itself says of it.
    const std::string other = SystemErrorText(SystemError::FromWindows(ERROR_BAD_UNIT));
    // ERROR_BAD_UNIT is 20. What Windows says between the brackets depends on the language of the
    // system, so only the frame around it is compared.
    EXPECT_TRUE(other.starts_with("системная ошибка Windows с кодом 20 (")) << other;
    EXPECT_TRUE(other.ends_with(")")) << other;
    // 0xDEAD is 57005 in decimal. Here the text ends after the number, with no empty brackets.
    EXPECT_EQ(SystemErrorText(SystemError::FromWindows(0xDEADu)),
              "системная ошибка Windows с кодом 57005");
}

// IsTooManyOpenFiles must cover several Windows codes, yet leave out failures that concern one
// file or the disk.
TEST(WindowsErrorText, TheToolsOwnShortagesAreTold)
{
    for (const DWORD code : std::initializer_list<DWORD>{
             ERROR_TOO_MANY_OPEN_FILES, ERROR_SHARING_BUFFER_EXCEEDED, ERROR_NO_SYSTEM_RESOURCES})
        EXPECT_TRUE(IsTooManyOpenFiles(SystemError::FromWindows(code))) << code;
    for (const DWORD code : std::initializer_list<DWORD>{ERROR_ACCESS_DENIED,
                                                         ERROR_SHARING_VIOLATION, ERROR_DISK_FULL})
        EXPECT_FALSE(IsTooManyOpenFiles(SystemError::FromWindows(code))) << code;
    // The same number taken as an errno means something else: 4 is ERROR_TOO_MANY_OPEN_FILES on
    // Windows but EINTR as an errno. The answer therefore depends on where the code came from, not
    // on its value alone.
    EXPECT_FALSE(IsTooManyOpenFiles(SystemError::FromErrno(ERROR_TOO_MANY_OPEN_FILES)));
}

TEST(WindowsConsole, TextForAPipeIsUtf8WithItsLinesEndedInCrLf)
{
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    // One thread writes and then reads, so the text must fit in the pipe's buffer of 65536 bytes;
    // otherwise the write would wait for a reader that never comes.
    ASSERT_TRUE(::CreatePipe(&reading, &writing, nullptr, 1 << 16));
    // The process's own handle is put back before anything is checked, so a failed check cannot
    // leave later output going to a closed pipe.
    const HANDLE saved = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, writing);
    const bool terminal = console::IsTerminal(console::Stream::Error);
    console::Write(console::Stream::Error, "passport-collect: нет доступа\nвторая строка\n");
    ::SetStdHandle(STD_ERROR_HANDLE, saved);
    ::CloseHandle(writing);
    std::string said(256, '\0');
    DWORD read = 0;
    // The writing end is closed by now, so if nothing was written this read fails instead of
    // waiting forever.
    ASSERT_TRUE(::ReadFile(reading, said.data(), static_cast<DWORD>(said.size()), &read, nullptr));
    ::CloseHandle(reading);
    said.resize(read);
    EXPECT_FALSE(terminal);
    EXPECT_EQ(said, "passport-collect: нет доступа\r\nвторая строка\r\n");
}

} // namespace
} // namespace passport::collect
