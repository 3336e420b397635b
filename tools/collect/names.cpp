/*
 * Turns names of unknown bytes into text fit to show. Two of the routes keep well-formed UTF-8 as
 * it stands: one passes a malformed path component whole to ForeignName, the other escapes single
 * bytes. The third also escapes well-formed characters that a terminal would obey. Both escaping
 * loops advance by the length DecodeUtf8 reports, so it must not be zero, even for malformed
 * input.
 */
#include "tools/collect/names.h"

#include "passport/utf8.h"
#include "tools/collect/folders.h"

namespace passport::collect {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The byte is unsigned so that the shift indexes kHex within 0 to 15: 0xE9 gives \xe9.
void AppendByte(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The characters that a terminal acts on instead of showing them, or that change the order in
// which it shows the rest of the line.
bool ActsOnTerminal(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string DisplayName(std::string_view path)
{
    if (IsValidUtf8(path))
        return std::string(path);
    std::string out;
    // After a trailing slash, start equals the size and an empty last name adds nothing; size + 1
    // then ends the loop.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(start, end - start);
        out += IsValidUtf8(name) ? std::string(name) : ForeignName(name);
        if (end < path.size())
            out += '/';
        start = end + 1;
    }
    return out;
}

std::string EscapedName(std::string_view name)
{
    std::string out;
    for (std::size_t pos = 0; pos < name.size();) {
        const Utf8Step step = DecodeUtf8(name, pos);
        if (step.valid) {
            out.append(name, pos, step.length);
        } else {
            for (std::size_t i = 0; i < step.length; ++i)
                AppendByte(out, static_cast<unsigned char>(name[pos + i]));
        }
        pos += step.length;
    }
    return out;
}

std::string TerminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = DecodeUtf8(text, pos);
        // A malformed byte is escaped whatever its value; valid ASCII only when it is a control,
        // so a newline becomes \x0a.
        if (!step.valid || step.codePoint < 0x80) {
            for (std::size_t i = 0; i < step.length; ++i) {
                const auto byte = static_cast<unsigned char>(text[pos + i]);
                if (!step.valid || ActsOnTerminal(byte))
                    AppendByte(out, byte);
                else
                    out += static_cast<char>(byte);
            }
        } else if (ActsOnTerminal(step.codePoint)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(step.codePoint >> shift) & 0xF];
        } else {
            out.append(text, pos, step.length);
        }
        pos += step.length;
    }
    return out;
}

} // namespace passport::collect
