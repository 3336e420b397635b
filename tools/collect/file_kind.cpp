/*
 * Chooses the Russian phrase that says why an entry is not read as a file. The overload that takes
 * a folder first finds where a link leads, then hands type, target and error to the other, which
 * only picks words and touches no disk.
 */
#include "tools/collect/file_kind.h"

#include "tools/collect/system_error.h"

namespace passport::collect {

std::string NotAFileText(EntryType type, LinkTarget target, SystemError error)
{
    switch (type) {
    case EntryType::Link:
        switch (target) {
        case LinkTarget::Folder:
            return "это символическая ссылка на папку: по ссылкам программа не ходит";
        case LinkTarget::File:
            return "это символическая ссылка: по ссылкам программа не ходит";
        case LinkTarget::Nowhere:
            return "это символическая ссылка, которая никуда не ведёт";
        case LinkTarget::Loop:
            return "это символическая ссылка, которая ведёт по кругу";
        case LinkTarget::Unknown:
            break;
        }
        // Reached only for an Unknown target: a set error adds the system's own words, and without
        // one the text is the same as for a link to a file.
        return Failed(error) ? "это символическая ссылка, которую не удалось проследить: " +
                                   SystemErrorText(error)
                             : "это символическая ссылка: по ссылкам программа не ходит";
    case EntryType::Folder:
        return "это папка, а не файл";
    case EntryType::Pipe:
        return "это именованный канал (FIFO), а не файл";
    case EntryType::Socket:
        return "это сокет, а не файл";
    case EntryType::Device:
        return "это устройство, а не файл";
    case EntryType::Regular:
    case EntryType::Other:
        break;
    }
    return "это не обычный файл";
}

std::string NotAFileText(const Handle& folder, const std::string& name, EntryType type)
{
    SystemError error;
    // For other types than Link the error stays empty and the target Unknown, neither of which
    // their phrases use.
    const LinkTarget target =
        type == EntryType::Link ? LinkTargetOf(folder, name, error) : LinkTarget::Unknown;
    return NotAFileText(type, target, error);
}

} // namespace passport::collect
