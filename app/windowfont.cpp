/*
 * Builds a font sized in pixels, which, unlike points, ignore logical DPI.
 */
#include "app/windowfont.h"

namespace shell {

QFont WindowFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("PT Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace shell
