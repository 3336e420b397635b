// The boundaries between the Win32 wide functions' UTF-16 and the program's other texts: the
// passport's Windows-1251 bytes, the UTF-8 of error messages and of the command line, and the
// UTF-16 of the front ends' shared code.
#pragma once

#include <string>
#include <string_view>

namespace winshell {

// wchar_t is UTF-16 on Windows, so these only change the type.
std::wstring Wide(std::u16string_view text);
std::u16string Utf16(std::wstring_view text);

// A character that Windows-1251 cannot hold becomes '?'.
std::wstring FromCp1251(std::string_view bytes);
std::string ToCp1251(std::wstring_view text);

// A malformed sequence becomes U+FFFD, a lone surrogate '?'.
std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(std::wstring_view text);

} // namespace winshell
