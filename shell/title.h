// The application title: the short program name that captions the report of an escaped error.
#pragma once

#include <QString>

namespace shell {

// Forms the title from the full path of the running executable, as every front end does
// (frontend/title.h), in Qt's lower case.
QString ApplicationTitle(const QString& executablePath);

} // namespace shell
