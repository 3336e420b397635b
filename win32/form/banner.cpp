/*
 * Paints the banner through a temporary memory DC, copying pixels unchanged at natural size and
 * smoothing them at any other.
 */
#include "banner.h"

namespace winform {

namespace {

// Loaded once, and kept for the life of the program.
HBITMAP Banner()
{
    // A failed load is kept too: later calls get the same null and do not retry.
    static const HBITMAP banner = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return banner;
}

} // namespace

void DrawBanner(HDC dc, int width, int height)
{
    HBITMAP banner = Banner();
    if (!banner)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, banner);
    if (width == kBannerWidth && height == kBannerHeight) {
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE mode requires the brush origin to be set again after it is selected.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, width, height, memory, 0, 0, kBannerWidth, kBannerHeight, SRCCOPY);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
}

} // namespace winform
