/*
 * Wraps the built-in pixels in a QImage, which borrows them, and makes a pixmap.
 */
#include "banner.h"

#include <QImage>

namespace form {

QPixmap BannerPixmap()
{
    const QImage pixels(banner::kPixels, banner::kWidth, banner::kHeight, banner::kWidth * 4,
                        QImage::Format_RGB32);
    return QPixmap::fromImage(pixels);
}

} // namespace form
