#include "tools/collect/file_kind.h"

#include "tools/collect/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace passport::collect {

namespace {

std::string LinkText(int folder, const char* name)
{
    struct stat target {};
    if (::fstatat(folder, name, &target, 0) == 0) {
        return S_ISDIR(target.st_mode)
                   ? "это символическая ссылка на папку: по ссылкам программа не ходит"
                   : "это символическая ссылка: по ссылкам программа не ходит";
    }
    switch (errno) {
    case ENOENT:
        return "это символическая ссылка, которая никуда не ведёт";
    case ELOOP:
        return "это символическая ссылка, которая ведёт по кругу";
    default:
        return "это символическая ссылка, которую не удалось проследить: " + SystemErrorText(errno);
    }
}

} // namespace

std::string NotAFileText(int folder, const char* name, mode_t mode)
{
    if (S_ISLNK(mode))
        return LinkText(folder, name);
    if (S_ISDIR(mode))
        return "это папка, а не файл";
    if (S_ISFIFO(mode))
        return "это именованный канал (FIFO), а не файл";
    if (S_ISSOCK(mode))
        return "это сокет, а не файл";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "это устройство, а не файл";
    return "это не обычный файл";
}

} // namespace passport::collect
