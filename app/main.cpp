/*
 * Hands RunProgram a factory, so the form is built, and any given file opened, after the
 * application object exists.
 */
#include "form/form1.h"
#include "form/openpassport.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    return shell::RunProgram(argc, argv, [](const shell::CommandLine& commandLine) {
        auto form = std::make_unique<form::TForm1>();
        if (commandLine.file)
            form::OpenOnStart(*form, *commandLine.file);
        return form;
    });
}
