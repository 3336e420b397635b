// The tool's streams on Windows: its command line in UTF-16, text to a console as characters
// (WriteConsoleW, whatever the console's code page), text redirected as UTF-8 with CR LF.
#include "tools/collect/console.h"
#include "tools/collect/windows_text.h"

#include <algorithm>
#include <optional>
#include <windows.h>
// windows.h first: shellapi.h builds on its types.
#include <shellapi.h>

namespace passport::collect::console {

namespace {

HANDLE HandleOf(Stream stream)
{
    return ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Each call takes at most this much, which every console and pipe takes whole.
constexpr std::size_t kPart = 1 << 14;

void WriteBytes(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto part = static_cast<DWORD>(std::min(bytes.size(), kPart));
        if (!::WriteFile(handle, bytes.data(), part, &written, nullptr) || written == 0)
            return;
        bytes.remove_prefix(written);
    }
}

void WriteCharacters(HANDLE handle, std::wstring_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        auto part = static_cast<DWORD>(std::min(text.size(), kPart));
        // A character of two code units is never cut in two between calls.
        if (part < text.size() && IS_HIGH_SURROGATE(text[part - 1]))
            --part;
        if (!::WriteConsoleW(handle, text.data(), part, &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}

} // namespace

std::vector<std::string> Arguments(int, char*[])
{
    // The C runtime's argv holds the command line in the ANSI code page, which cannot name
    // every file; Windows keeps the line itself in UTF-16.
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(Utf8OfWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

bool IsTerminal(Stream stream)
{
    return IsConsole(HandleOf(stream));
}

void Write(Stream stream, std::string_view text)
{
    const HANDLE handle = HandleOf(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    if (IsConsole(handle)) {
        // The text is the tool's own, with every name made well-formed UTF-8 already.
        if (const std::optional<std::wstring> wide = WideOfUtf8(text))
            WriteCharacters(handle, *wide);
        return;
    }
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    WriteBytes(handle, lines);
}

std::string_view EraseLine()
{
    // A console of Windows 7 knows no escape sequences: the line is written over with blanks,
    // as wide as the longest line of progress.
    return "\r                                                            \r";
}

} // namespace passport::collect::console
