// The application title: the short program name that captions the report of an escaped error.
#pragma once

#include <QString>

namespace shell {

// Forms the title from the full path of the running executable: the file name, cut before its
// first full stop, with every letter after the first in lower case ("C:\\Bin\\ENTRY.EXE" and
// "/opt/Entry.new.exe" both give "Entry").
QString ApplicationTitle(const QString& executablePath);

} // namespace shell
