// The application title: the short program name that captions the report of an escaped error.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// Forms the title from the full path of the running executable: the file name after the last
// slash or backslash, cut before its first full stop, with every letter after the first in lower
// case ("C:\\Bin\\ENTRY.EXE" and "/opt/Entry.new.exe" both give "Entry"). The first character
// stays as it is, a surrogate pair included. `toLower` is the toolkit's lower case, which knows
// every alphabet.
std::u16string ApplicationTitle(std::u16string_view executablePath,
                                std::u16string (*toLower)(std::u16string_view text));

} // namespace frontend
