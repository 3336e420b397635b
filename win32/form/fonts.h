// The window's fonts at a monitor's density: "MS Sans Serif" at a character height of 11 pixels
// (8 points) for the window, 13 pixels bold for headings, 11 pixels bold for items, in the
// system's own face.
#pragma once

#include "frontend/design.h"

#include <windows.h>

namespace winform {

class WindowFonts {
public:
    explicit WindowFonts(int dpi);
    ~WindowFonts();
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

    HFONT font(frontend::Font role) const;
    // The text height of the window's font as measured (13 pixels at 96 pixels per inch in
    // "MS Sans Serif"), by which the design's places and sizes are scaled: the design was laid out
    // for 13.
    int textHeight() const { return textHeight_; }

private:
    HFONT window_;
    HFONT heading_;
    HFONT item_;
    int textHeight_ = 13;
};

// The text height that the design was laid out for.
inline constexpr int kDesignTextHeight = 13;

// The width and height of `text` in `font`.
SIZE TextExtent(HFONT font, const wchar_t* text, int length);

} // namespace winform
