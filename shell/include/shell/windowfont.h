// The window's faces: the bitmap face that the form's layout was measured in, and an outline face
// for screens on which a bitmap cannot serve.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace shell {

enum class WindowFace {
    // "MS Sans Serif", one bitmap strike for each size and weight, loaded from the program's own
    // data: every regular label is exactly as wide as the layout gives it, every bold one a pixel
    // narrower.
    Bitmap,
    // An installed outline face of nearly the same widths, for screens that draw other than one
    // device pixel for each pixel of the layout: a bitmap's glyphs keep their size there while
    // their spacing follows the ratio.
    Outline,
};

// The face for a screen of the given device-pixel ratio: the bitmap face at a ratio of 1, where
// its files could be loaded (the first call loads them, or warns once that it cannot); the
// outline face everywhere else.
WindowFace WindowFaceFor(qreal devicePixelRatio);

// The window's font in `face`, at a character height of 11 or 13 pixels as the layout names its
// sizes. The bitmap face is asked for by its strikes' cell height (13 and 16 pixels), the outline
// face by the character height itself; a height that no strike has, or whose strike cannot be
// drawn from the face's files, comes in the outline face.
QFont WindowFont(WindowFace face, int characterHeight, bool bold = false);

// The face WindowFont takes for the outline face, chosen from the installed families that have
// Cyrillic letters: the first of the preferred faces, else `systemFamily`.
QString ChooseOutlineFamily(const QStringList& cyrillicFamilies, const QString& systemFamily);

// The bitmap face's family, as its files name it.
inline constexpr QLatin1StringView kBitmapFamily("MS Sans Serif");

} // namespace shell
