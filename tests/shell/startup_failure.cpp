// The program with a main window that cannot be created: it shows the start-up error box and
// ends with exit code 1. The real-display test of the boxes' focus runs it.
#include "shell/startup.h"

#include <stdexcept>

int main(int argc, char* argv[])
{
    return shell::RunProgram(argc, argv, [](const shell::CommandLine&) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("The main window cannot be created");
    });
}
