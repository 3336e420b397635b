// Start-up: the command line, the application object, the main window, the message loop, and the
// report of a start that fails.
#pragma once

#include "frontend/commandline.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace winshell {

class DesignedWindow;

// Creates the main window for the command line that the program was started with.
using ProgramWindowFactory =
    std::function<std::unique_ptr<DesignedWindow>(const frontend::CommandLine&)>;

// Runs the whole program and gives its exit code: answers the command line (--help and --version
// in a box, 0; a refused one in an error box, 2), creates the application object and the main
// window, shows it in the state that the starting program asked for and runs the message loop
// until it is closed (0). When the start fails, the start-up error box is shown, owned by no
// window, and the result is 1.
int RunProgram(HINSTANCE module, const ProgramWindowFactory& createMainWindow);

// The same for the arguments given (UTF-8), in place of the process's own command line.
int RunProgram(HINSTANCE module, const std::vector<std::string>& args,
               const ProgramWindowFactory& createMainWindow);

// The command line that the program was started with, in UTF-8, after the program's name.
std::vector<std::string> CommandLineArguments();

} // namespace winshell
