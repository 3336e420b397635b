// The picture across the top of the form, the bitmap resource BANNER.
#pragma once

#include <windows.h>

namespace winform {

// The picture's size in the design's pixels: one pixel wider than its control, which cuts it off.
inline constexpr int kBannerWidth = 714;
inline constexpr int kBannerHeight = 110;

// Draws the picture from the top-left corner of `dc` at `width` by `height` device pixels: its
// natural size at 96 pixels per inch, scaled as the layout is at another density. Nothing is
// drawn when the resource cannot be loaded.
void DrawBanner(HDC dc, int width, int height);

} // namespace winform
