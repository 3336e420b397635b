#include "app/startup.h"
#include "ui/form1.h"
#include "ui/openpassport.h"

int main(int argc, char* argv[])
{
    return shell::RunProgram(argc, argv, [](const shell::CommandLine& commandLine) {
        auto form = std::make_unique<form::TForm1>();
        if (commandLine.file)
            form::OpenOnStart(*form, *commandLine.file);
        return form;
    });
}
