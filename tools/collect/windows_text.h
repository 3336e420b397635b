// Names and text on their way between the collector, which works in UTF-8, and Windows, which
// works in UTF-16. A Windows name may hold a surrogate without its pair, which no UTF-8 can
// carry: it travels as the three bytes that such a code unit would take (WTF-8), which are no
// UTF-8, so that the name is shown escaped and still opens the same file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace passport::collect {

std::string Utf8OfWide(std::wstring_view text);

// Nothing when `text` holds bytes that no name of Windows can have: malformed UTF-8, or a NUL.
std::optional<std::wstring> WideOfUtf8(std::string_view text);

// `path` as Windows resolves it for every program: a full path, "." and ".." taken away, the
// trailing dots and blanks of its names dropped, its separators backslashes; nothing when it is
// no path at all.
std::optional<std::wstring> FullPathOf(const std::string& path);

// A full path in the form that Windows takes as it stands ("\\?\C:\...", "\\?\UNC\server\..."):
// nothing in it is altered again, and no limit of 260 characters applies.
std::wstring ExtendedPath(std::wstring path);

// A full path as the folder that holds its last name, and that name: "C:\in\a.txt" as "C:\in"
// and "a.txt", "C:\a.txt" as "C:\" and "a.txt"; a root ("C:\", "\\server\share\") as itself and
// no name. Separators at the end are no part of the name.
struct PathParts {
    std::wstring folder;
    std::wstring name;
};
PathParts SplitFullPath(std::wstring_view path);

} // namespace passport::collect
