// The window's font face, with a fallback where it is not installed.
#pragma once

#include <QFont>
#include <QStringList>

namespace shell {

// "PT Sans" at the given pixel size; the layout's label widths were measured in it. Where it is
// not installed, the nearest installed sans face that has Cyrillic letters takes its place.
QFont WindowFont(int pixelSize, bool bold = false);

// The face WindowFont uses, chosen from the installed families that have Cyrillic letters:
// the first of the preferred faces, else `systemFamily`.
QString ChooseWindowFamily(const QStringList& cyrillicFamilies, const QString& systemFamily);

} // namespace shell
