/*
 * Words each cause of a failed read twice: as the UTF-8 phrase that what() carries, chosen when
 * the error is constructed, and as a Windows-1251 sentence built around the file name when a box
 * needs it.
 */
#include "frontend/openfile.h"

#include "passport/cp1251.h"
#include "passport/read.h"

namespace frontend {

namespace {

using passport::operator""_cp1251;
using Cause = OpenFileError::Cause;

std::string CauseWords(Cause cause, std::string systemWords)
{
    // Only Failed leaves the switch and uses `systemWords`; every other cause drops them.
    switch (cause) {
    case Cause::Missing:
        return "файл не найден";
    case Cause::Folder:
        return "это папка, а не файл паспорта";
    case Cause::NotAFile:
        return "это не файл паспорта, а устройство или канал";
    case Cause::NoAccess:
        return "нет прав на чтение файла";
    case Cause::TooLarge:
        // The reader's message is in Windows-1251, but what() must hold UTF-8.
        return passport::Cp1251ToUtf8(passport::FileTooLargeMessage());
    case Cause::Failed:
        break;
    }
    return systemWords;
}

} // namespace

OpenFileError::OpenFileError(Cause cause, std::string systemWords)
    : std::runtime_error(CauseWords(cause, std::move(systemWords))), cause_(cause)
{}

std::string OpenFailureText(const OpenFileError& error, const std::string& fileName)
{
    const std::string file = std::string("Файл "_cp1251) + fileName;
    switch (error.cause()) {
    case Cause::Missing:
        return file + std::string(" не найден."_cp1251);
    case Cause::Folder:
    case Cause::NotAFile:
        // Only what() needs converting, since `fileName` is in Windows-1251 already.
        return fileName + std::string(" — "_cp1251) + passport::Utf8ToCp1251(error.what()) + ".";
    case Cause::NoAccess:
        return std::string("Нет прав на чтение файла "_cp1251) + fileName + ".";
    case Cause::TooLarge:
        // Shifting by 20 bits divides by 1048576 and drops any remainder, so the limit shows in
        // whole megabytes.
        return file + std::string(" больше "_cp1251) +
               std::to_string(passport::kMaxPassportFileSize >> 20) +
               std::string(" МБ: это не паспорт работы."_cp1251);
    case Cause::Failed:
        break;
    }
    return file + std::string(" не прочитан: "_cp1251) + passport::Utf8ToCp1251(error.what()) + ".";
}

} // namespace frontend
