// Start-up: the application object, the main window, the event loop, and the report of a start
// that fails.
#pragma once

#include "shell/commandline.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace shell {

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Creates the main window for the command line that the program was started with.
using ProgramWindowFactory = std::function<std::unique_ptr<QWidget>(const CommandLine&)>;

// Runs the whole program: answers the command line, creates the application object, then runs
// RunMainWindow. With no display to connect to, prints the start-up error report to standard
// error and gives 1.
int RunProgram(int& argc, char** argv, const ProgramWindowFactory& createMainWindow);

// With the application object in place: creates the main window, shows it and runs the event
// loop until the window is closed, then destroys it and gives the loop's exit code (0). When the
// window cannot be created, the start-up error box is shown and the result is 1.
int RunMainWindow(const MainWindowFactory& createMainWindow);

} // namespace shell
