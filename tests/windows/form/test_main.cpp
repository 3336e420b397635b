// The Windows form's tests run under the program's own application object, as the program does,
// with common controls 6 (the manifest among the program's resources asks for them).
#include "form_windows.h"
#include "winshell/application.h"
#include "winshell/uithread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    winformtest::UseDesktopOfItsOwn(L"winform-tests");
    const winshell::UiThread uiThread;
    winshell::TApplication app(GetModuleHandleW(nullptr));
    return RUN_ALL_TESTS();
}
