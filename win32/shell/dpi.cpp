/*
 * Answers questions of density through functions looked up by name in user32, once each, and kept
 * in function-local statics. Where a lookup gives null, the older call stands in: DpiOf takes the
 * screen's density, OuterSizeFor leaves `dpi` out of account, and MetricFor scales the metric
 * itself.
 */
#include "winshell/dpi.h"

namespace winshell {

namespace {

template <typename Function> Function Lookup(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // A function pointer of the system's own, of the type that its header gives it.
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

} // namespace

int DpiOf(HWND window)
{
    static const auto getDpiForWindow = Lookup<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window); dpi > 0)
            return static_cast<int>(dpi);
    }
    return SystemDpi();
}

SIZE OuterSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi)
{
    static const auto adjust = Lookup<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, width, height};
    if (adjust)
        adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    // Adjusting can push left and top below zero, so the size is the distance between the edges,
    // not right and bottom alone.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int MetricFor(int metric, int dpi)
{
    static const auto metrics = Lookup<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (metrics)
        return metrics(metric, static_cast<UINT>(dpi));
    // GetSystemMetrics answers at the system's density, so its value is rescaled from there: 17 at
    // 96 becomes MulDiv(17, 144, 96) = 26 at 144, rounded from 25.5. SystemDpi is above zero, so
    // the divisor is too.
    return MulDiv(GetSystemMetrics(metric), dpi, SystemDpi());
}

} // namespace winshell
