// Start-up: the application object, the main window, the event loop, and the report of a start
// that fails.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace shell {

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Runs the whole program: creates the application object, then runs RunMainWindow. With no
// display to connect to, prints the start-up error report to standard error and gives 1.
int RunProgram(int& argc, char** argv, const MainWindowFactory& createMainWindow);

// With the application object in place: creates the main window, shows it and runs the event
// loop until the window is closed, then destroys it and gives the loop's exit code (0). When the
// window cannot be created, the start-up error box is shown and the result is 1.
int RunMainWindow(const MainWindowFactory& createMainWindow);

} // namespace shell
