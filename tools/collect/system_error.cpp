/*
 * Turns an error into Russian words by narrowing it down: a core error is told by its refusal,
 * else by its system error, else by its code. A system error goes by its Windows code or its
 * errno, and an errno is sought in one table before the platform's own function is asked.
 */
#include "tools/collect/system_error.h"

#include "passport/file.h"
#include "passport/io_codes.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace passport::collect {

namespace {

// Every path that the tool opens is opened without following a symbolic link at its end, so
// ELOOP almost always means a link where a file or a folder was expected. The errno values that
// every C library has; the others are the platform's (OtherErrnoText).
constexpr std::array<std::pair<int, std::string_view>, 30> kTexts{{
    {ENOENT, "нет такого файла или папки"},
    {EACCES, "нет доступа"},
    {EPERM, "операция не разрешена"},
    {EISDIR, "это папка"},
    {ENOTDIR, "часть пути не папка"},
    {ELOOP, "это символическая ссылка (по ссылкам программа не ходит) или ссылки ведут по кругу"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {EINVAL, "недопустимое имя или значение"},
    {EEXIST, "файл с таким именем уже есть"},
    {ENOTEMPTY, "папка не пуста"},
    {EXDEV, "файл на другом диске"},
    {ENOSPC, "на диске нет места"},
    {EFBIG, "файл больше, чем разрешено"},
    {EOVERFLOW, "файл слишком велик"},
    {EROFS, "диск только для чтения"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
    {EIO, "ошибка ввода-вывода: носитель повреждён или отключён"},
    {ENXIO, "нет такого устройства или оно не готово"},
    {ENODEV, "нет такого устройства"},
    {EBUSY, "файл или устройство занято"},
    {ETXTBSY, "файл занят другой программой"},
    {EAGAIN, "ресурс временно недоступен"},
    {EINTR, "операция прервана"},
    {EBADF, "поток закрыт или открыт не для этого"},
    {EPIPE, "программа, читавшая вывод, уже закрыла его"},
    {ETIMEDOUT, "истекло время ожидания"},
    {ENOTCONN, "сетевой диск отключён"},
    {ENOTSUP, "операция не поддерживается"},
}};

} // namespace

std::string SystemErrorText(int errnum)
{
    // The first match wins; an errno that the table lacks, 0 among them, goes to the platform's
    // part.
    for (const auto& [known, text] : kTexts) {
        if (known == errnum)
            return std::string(text);
    }
    return OtherErrnoText(errnum);
}

std::string SystemErrorText(const SystemError& error)
{
    // A Windows code other than 0 takes precedence, and the errno is then not looked at.
    if (const unsigned long code = error.windowsError(); code != 0)
        return WindowsErrorText(code);
    return SystemErrorText(error.errnoValue());
}

std::string IOErrorText(const IOError& error)
{
    // A refusal borrows an errno's words where one fits, so a change in kTexts changes these
    // messages too: ReadOnly reads as EACCES, "нет доступа", not as EROFS.
    switch (error.refusal()) {
    case Refusal::InvalidName:
        return "недопустимое имя файла";
    case Refusal::ReadOnly:
        return SystemErrorText(EACCES);
    case Refusal::Folder:
        return SystemErrorText(EISDIR);
    case Refusal::Link:
        return SystemErrorText(ELOOP);
    case Refusal::NotAFile:
        return SystemErrorText(EPERM);
    case Refusal::None:
        break;
    }
    // Equal to a default SystemError means that there is no system cause to tell, and the code
    // below has to do.
    if (error.systemError() != SystemError())
        return SystemErrorText(error.systemError());
    // These words are written out here, apart from kTexts: new wording for EACCES there does not
    // reach kAccessDenied. Any other code is shown by its number.
    switch (error.code()) {
    case io_code::kInvalidFilename:
        return "недопустимое имя файла";
    case io_code::kAccessDenied:
        return "нет доступа";
    default:
        return "ошибка ввода-вывода с кодом " + std::to_string(error.code());
    }
}

} // namespace passport::collect
