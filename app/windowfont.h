// The window's font face, with a fallback where it is not installed.
#pragma once

#include <QFont>

namespace shell {

// "PT Sans" at the given pixel size; the layout's label widths were measured in it.
QFont WindowFont(int pixelSize, bool bold = false);

} // namespace shell
