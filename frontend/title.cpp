#include "frontend/title.h"

namespace frontend {

std::u16string ApplicationTitle(std::u16string_view executablePath,
                                std::u16string (*toLower)(std::u16string_view text))
{
    // Both separators count, so that a path written the Windows way gives the same title.
    const std::size_t slash = executablePath.find_last_of(u"/\\");
    std::u16string_view name =
        slash == std::u16string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find(u'.'));
    if (name.empty())
        return {};
    const bool pair = name.size() > 1 && name[0] >= 0xD800 && name[0] <= 0xDBFF;
    const std::size_t first = pair ? 2 : 1;
    return std::u16string(name.substr(0, first)) + toLower(name.substr(first));
}

} // namespace frontend
