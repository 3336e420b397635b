// The picture across the top of the form.
#pragma once

#include <QPixmap>

namespace form {

namespace banner {
// The banner's pixels, 32 bits each (0xffRRGGBB), made from banner/banner.png at build time.
extern const int kWidth;
extern const int kHeight;
extern const unsigned char kPixels[];
} // namespace banner

// The banner as the form shows it. Its pixels are stored ready to show: a start decodes no
// picture and loads no image format plugin for it.
QPixmap BannerPixmap();

} // namespace form
