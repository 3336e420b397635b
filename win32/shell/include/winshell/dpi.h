// The screen density a window is drawn at. The manifest declares the program aware of each
// monitor's own density (per-monitor v2, Windows 10 1703 and later), so the system leaves the
// scaling to the program; older Windows know only the system's density. The functions of newer
// Windows are looked up at run time, so that the program still starts on Windows 7.
#pragma once

#include <windows.h>

namespace winshell {

inline constexpr int kDesignDpi = 96;

// The density of the monitor the window stands on, or of the system.
int DpiOf(HWND window);

// The outer size of a window of the given styles whose client area is `width` by `height`, at
// `dpi`.
SIZE OuterSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi);

// The system's metric at `dpi` (SM_CXVSCROLL, ...).
int MetricFor(int metric, int dpi);

} // namespace winshell
