// The Windows form's tests run under the program's own application object, as the program does,
// with common controls 6 (the manifest among the program's resources asks for them).
#include "form_windows.h"
#include "winshell/application.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    winformtest::UseDesktopOfItsOwn(L"winform-tests");
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    winshell::TApplication app(GetModuleHandleW(nullptr));
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
