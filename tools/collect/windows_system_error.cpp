// Windows' error codes in the tool's words: those of the errno of the same cause where there is
// one, words of their own where Windows tells more; any other code with its number and the
// system's own text, which a Russian Windows gives in Russian.
#include "tools/collect/system_error.h"
#include "tools/collect/windows_text.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <windows.h>

namespace passport::collect {

namespace {

// Codes that mingw-w64's headers lack.
constexpr DWORD kErrorVirusInfected = 225;
constexpr DWORD kErrorVirusDeleted = 226;
constexpr DWORD kErrorStoppedOnSymlink = 681;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

struct Words {
    DWORD code;
    int errnum;            // of the same cause, when `text` is empty
    std::string_view text; // else
};

constexpr auto kWords = std::to_array<Words>({
    {ERROR_FILE_NOT_FOUND, ENOENT, {}},
    {ERROR_PATH_NOT_FOUND, 0, "нет такого пути: одной из папок на нём нет"},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE, {}},
    {ERROR_SHARING_BUFFER_EXCEEDED, EMFILE, {}},
    {ERROR_ACCESS_DENIED, EACCES, {}},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES, {}},
    {ERROR_INVALID_HANDLE, EBADF, {}},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM, {}},
    {ERROR_OUTOFMEMORY, ENOMEM, {}},
    {ERROR_NO_SYSTEM_RESOURCES, 0, "системе не хватает ресурсов"},
    {ERROR_INVALID_DRIVE, 0, "нет такого диска"},
    {ERROR_NOT_SAME_DEVICE, EXDEV, {}},
    {ERROR_WRITE_PROTECT, 0, "диск защищён от записи"},
    {ERROR_NOT_READY, 0, "диск не готов: он вынут или не вставлен"},
    {ERROR_CRC, 0, "ошибка данных: носитель повреждён"},
    {ERROR_SECTOR_NOT_FOUND, EIO, {}},
    {ERROR_WRITE_FAULT, EIO, {}},
    {ERROR_READ_FAULT, EIO, {}},
    {ERROR_GEN_FAILURE, EIO, {}},
    {ERROR_IO_DEVICE, EIO, {}},
    {ERROR_FILE_CORRUPT, 0, "файловая система повреждена: проверьте диск"},
    {ERROR_DISK_CORRUPT, 0, "файловая система повреждена: проверьте диск"},
    {ERROR_SHARING_VIOLATION, ETXTBSY, {}},
    {ERROR_USER_MAPPED_FILE, ETXTBSY, {}},
    {ERROR_LOCK_VIOLATION, 0, "часть файла заперта другой программой"},
    {ERROR_HANDLE_EOF, 0, "файл кончился раньше, чем ожидалось"},
    {ERROR_HANDLE_DISK_FULL, ENOSPC, {}},
    {ERROR_DISK_FULL, ENOSPC, {}},
    {kErrorDiskQuotaExceeded, 0, "исчерпана дисковая квота"},
    {ERROR_FILE_TOO_LARGE, EFBIG, {}},
    {ERROR_INVALID_FUNCTION, ENOTSUP, {}},
    {ERROR_NOT_SUPPORTED, ENOTSUP, {}},
    {ERROR_BAD_NETPATH, 0, "сетевой путь не найден"},
    {ERROR_BAD_NET_NAME, 0, "нет такой сетевой папки"},
    {ERROR_REM_NOT_LIST, 0, "сервер сетевого диска недоступен"},
    {ERROR_NETWORK_UNREACHABLE, 0, "сервер сетевого диска недоступен"},
    {ERROR_UNEXP_NET_ERR, 0, "ошибка сети"},
    {ERROR_NETNAME_DELETED, ENOTCONN, {}},
    {ERROR_LOGON_FAILURE, 0, "нет доступа к сетевому диску: вход не выполнен"},
    {ERROR_SEM_TIMEOUT, ETIMEDOUT, {}},
    {ERROR_TIMEOUT, ETIMEDOUT, {}},
    {ERROR_FILE_EXISTS, EEXIST, {}},
    {ERROR_ALREADY_EXISTS, EEXIST, {}},
    {ERROR_CANNOT_MAKE, 0, "файл или папку не удалось создать"},
    {ERROR_INVALID_PARAMETER, EINVAL, {}},
    {ERROR_INVALID_NAME, 0, "недопустимое имя файла или папки"},
    {ERROR_BAD_PATHNAME, 0, "недопустимый путь"},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, {}},
    {ERROR_DIRECTORY, ENOTDIR, {}},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY, {}},
    {ERROR_BUSY, EBUSY, {}},
    {ERROR_DELETE_PENDING, 0, "файл удаляется"},
    {ERROR_BROKEN_PIPE, EPIPE, {}},
    {ERROR_NO_DATA, EPIPE, {}},
    {ERROR_PIPE_NOT_CONNECTED, EPIPE, {}},
    {ERROR_OPERATION_ABORTED, EINTR, {}},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM, {}},
    {ERROR_FILE_OFFLINE, 0, "файл хранится не на этом компьютере и сейчас недоступен"},
    {kErrorVirusInfected, 0, "антивирус нашёл в файле вирус и не даёт его открыть"},
    {kErrorVirusDeleted, 0, "антивирус удалил файл, найдя в нём вирус"},
    // What the tool's own walk reports for a link in place of a folder or a file, and what
    // Windows says of a link that leads where it cannot follow or round in a circle.
    {kErrorStoppedOnSymlink, 0,
     "это символическая ссылка или точка соединения: по ссылкам программа не ходит"},
    {ERROR_CANT_ACCESS_FILE, 0, "это ссылка, по которой Windows не может пройти"},
    {ERROR_CANT_RESOLVE_FILENAME, 0, "ссылки ведут по кругу"},
});

// The system's own text of the code, without its line end.
std::wstring SystemText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return text;
}

} // namespace

std::string OtherErrnoText(int errnum)
{
    return "системная ошибка с кодом " + std::to_string(errnum);
}

std::string WindowsErrorText(unsigned long code)
{
    for (const Words& words : kWords) {
        if (words.code == code)
            return words.text.empty() ? SystemErrorText(words.errnum) : std::string(words.text);
    }
    std::string text = "системная ошибка Windows с кодом " + std::to_string(code);
    if (const std::wstring system = SystemText(static_cast<DWORD>(code)); !system.empty())
        text += " (" + Utf8OfWide(system) + ")";
    return text;
}

} // namespace passport::collect
