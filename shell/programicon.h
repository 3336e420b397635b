// The program's icon, decoded by the program itself, so that a start loads no image format plugin.
#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QImage>

namespace shell {

// The first image of a Windows icon file, as 32-bit pixels with alpha, where its pixels index a
// palette of 2, 16 or 256 colours and a mask marks the transparent ones, as in the program's own
// icon; a null image for any other layout, or a file that does not hold what its headers say.
QImage DecodeIcon(QByteArrayView file);

// The icon of every window and of the task bar entry: the program's icon file, decoded by
// DecodeIcon, or by Qt's image plugins should the file take another layout.
QIcon ProgramIcon();

} // namespace shell
