// What the Windows form's tests and its tree's dump read off the form's windows themselves.
#pragma once

#include "frontend/design.h"

#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace winformtest {

// The kind of control that a window is, told from its class and style alone.
inline frontend::Kind KindOfWindow(HWND window)
{
    using frontend::Kind;
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    const std::wstring name = buffer;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (name == L"Edit")
        return (style & ES_MULTILINE) ? Kind::Memo : Kind::Edit;
    if (name == L"Button") {
        switch (style & BS_TYPEMASK) {
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::Radio;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return Kind::Check;
        default:
            return Kind::Button;
        }
    }
    if (name == L"Static")
        return Kind::Label;
    if (name == WC_TABCONTROLW)
        return Kind::Pages;
    if (name == L"TTabSheet")
        return Kind::Page;
    if (name == L"TPanel")
        return Kind::Panel;
    return Kind::Image;
}

// Moves the process onto a window station and a desktop of its own: the tests run side by side
// in one wine server, and the clipboard belongs to a window station, the active window and the
// keyboard focus to a desktop.
inline void UseDesktopOfItsOwn(const std::wstring& prefix)
{
    const std::wstring name = prefix + L"-" + std::to_wstring(GetCurrentProcessId());
    if (HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr))
        SetProcessWindowStation(station);
    if (HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr))
        SetThreadDesktop(desktop);
}

} // namespace winformtest
