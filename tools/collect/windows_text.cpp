/*
 * Turns names between UTF-16 and UTF-8 and takes Windows paths apart. A path from the collector
 * goes through WideOfUtf8 into FullPathOf, and the full path that comes out is what ExtendedPath
 * and SplitFullPath expect. Utf8OfWide is the way back. Malformed input yields an empty optional,
 * not an exception.
 */
#include "tools/collect/windows_text.h"

#include <algorithm>
#include <windows.h>

namespace passport::collect {

namespace {

// Takes any code point, a lone surrogate too: 0xD800 falls into the three-byte branch and becomes
// ED A0 80.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHigh(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string Utf8OfWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (IsHigh(c) && i + 1 < text.size() && IsLow(static_cast<char16_t>(text[i + 1]))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low
            // half, so the loop does not write it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::wstring> WideOfUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // Length 0 marks a byte that cannot lead: a continuation byte, C0, C1, or F5 and above.
        // The second test keeps the loop below inside `text`.
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, and what lies beyond Unicode, are no text; a lone surrogate is a name's.
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // A NUL is refused because FullPathOf passes the name on as a C string, which would end
        // there.
        if (c == 0 || c < kShortest[length] || c > 0x10FFFF)
            return std::nullopt;
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return out;
}

namespace {

// The root of a full path: "C:\", "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\".
std::size_t RootLength(std::wstring_view path)
{
    // Steps past the given number of backslashes, or to the end if there are fewer. In
    // "\\server\share\a", after(2, 2) goes from 2 to 9 to 15, where "a" begins.
    const auto after = [&](std::size_t from, int separators) {
        for (; separators > 0 && from < path.size(); --separators) {
            const std::size_t next = path.find(L'\\', from);
            from = next == std::wstring_view::npos ? path.size() : next + 1;
        }
        return from;
    };
    if (path.starts_with(LR"(\\?\UNC\)"))
        return after(8, 2);
    if (path.starts_with(LR"(\\?\)") || path.starts_with(LR"(\\.\)")) {
        if (path.size() >= 6 && path[5] == L':')
            return path.size() > 6 && path[6] == L'\\' ? 7 : 6;
        return after(4, 1);
    }
    if (path.starts_with(LR"(\\)"))
        return after(2, 2);
    if (path.size() >= 2 && path[1] == L':')
        return path.size() > 2 && path[2] == L'\\' ? 3 : 2;
    return 0;
}

} // namespace

std::optional<std::wstring> FullPathOf(const std::string& path)
{
    const std::optional<std::wstring> wide = WideOfUtf8(path);
    if (!wide || wide->empty())
        return std::nullopt;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0)
            return std::nullopt;
        // On success the length leaves out the terminator and so is below the buffer's size;
        // otherwise it is the size needed, terminator included, and the next round has that much
        // room.
        const bool fits = length < full.size();
        full.resize(length);
        if (fits)
            return full;
    }
}

// The path must be full already, since Windows resolves no "." or ".." behind this prefix.
std::wstring ExtendedPath(std::wstring path)
{
    if (path.starts_with(LR"(\\?\)") || path.starts_with(LR"(\\.\)"))
        return path;
    if (path.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + path.substr(2);
    return LR"(\\?\)" + path;
}

PathParts SplitFullPath(std::wstring_view path)
{
    const std::size_t root = RootLength(path);
    while (path.size() > root && path.ends_with(L'\\'))
        path.remove_suffix(1);
    if (path.size() <= root)
        return {std::wstring(path), {}};
    // Where the last name begins; the folder before it keeps its backslash only as a root.
    const std::size_t last = path.rfind(L'\\');
    // The cut never falls inside the root: "\\?\C:a" has its last backslash at 3 but a root of 6,
    // so the name is "a".
    const std::size_t cut = last == std::wstring_view::npos ? root : std::max(last + 1, root);
    std::wstring_view folder = path.substr(0, cut);
    if (folder.size() > root && folder.ends_with(L'\\'))
        folder.remove_suffix(1);
    // A bare "a.txt" has neither root nor folder, so its folder is the current one.
    return {std::wstring(folder.empty() ? L"." : folder), std::wstring(path.substr(cut))};
}

} // namespace passport::collect
