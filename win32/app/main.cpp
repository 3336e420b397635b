// The program: its entry point creates the passport form as the main window of the shell.
#include "winform/form1.h"
#include "winshell/startup.h"

#include <memory>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return winshell::RunProgram(
        instance, [](const frontend::CommandLine&) { return std::make_unique<winform::TForm1>(); });
}
