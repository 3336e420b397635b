// How names made of a stranger's bytes are shown: in the table as text, on a terminal so that
// they cannot act on it.
#pragma once

#include <string>
#include <string_view>

namespace passport::collect {

// A path's text in UTF-8, name by name: a name that is not UTF-8 reads as ForeignName says (on
// POSIX it came from Windows, so it is read as Windows-1251).
std::string DisplayName(std::string_view path);

// A name with each byte that is no part of well-formed UTF-8 written as \xHH: how the table shows
// a name that would read as another one's text if it were taken as Windows-1251.
std::string EscapedName(std::string_view name);

// Text for a terminal, a message of the tool's with names in it: every control character, every
// character that reorders a line, and every byte of malformed UTF-8 written as \xHH or \uHHHH, so
// that no name can move the cursor, clear the screen or print a line of its own.
std::string TerminalText(std::string_view text);

} // namespace passport::collect
