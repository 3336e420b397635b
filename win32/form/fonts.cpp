#include "fonts.h"

#include <cwchar>

namespace winform {

namespace {

// The face is asked for with the Cyrillic character set, which it has on a Russian Windows as
// the system's own; on a Windows of another language the system substitutes a face that has the
// letters, rather than showing the captions in a face without them.
HFONT CreateWindowFont(int characterHeight, bool bold, int dpi)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(characterHeight, dpi, 96);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    std::wcscpy(font.lfFaceName, L"MS Sans Serif");
    return CreateFontIndirectW(&font);
}

} // namespace

WindowFonts::WindowFonts(int dpi)
    : window_(CreateWindowFont(11, false, dpi)), heading_(CreateWindowFont(13, true, dpi)),
      item_(CreateWindowFont(11, true, dpi))
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, window_);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(screen, &metrics) && metrics.tmHeight > 0)
        textHeight_ = metrics.tmHeight;
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

WindowFonts::~WindowFonts()
{
    for (HFONT font : {window_, heading_, item_})
        DeleteObject(font);
}

HFONT WindowFonts::font(frontend::Font role) const
{
    switch (role) {
    case frontend::Font::Heading:
        return heading_;
    case frontend::Font::Item:
    case frontend::Font::RedItem:
        return item_;
    case frontend::Font::Window:
        break;
    }
    return window_;
}

SIZE TextExtent(HFONT font, const wchar_t* text, int length)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text, length, &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size;
}

} // namespace winform
