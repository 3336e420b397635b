// The Windows form's tests run under the program's own application object, as the program does,
// with common controls 6 (the manifest among the program's resources asks for them).
#include "winshell/application.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A window station and a desktop of its own: the tests run side by side in one wine server,
    // and the clipboard belongs to a window station, the active window and the keyboard focus to
    // a desktop.
    const std::wstring name = L"winform-tests-" + std::to_wstring(GetCurrentProcessId());
    if (HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr))
        SetProcessWindowStation(station);
    if (HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr))
        SetThreadDesktop(desktop);
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    winshell::TApplication app(GetModuleHandleW(nullptr));
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
