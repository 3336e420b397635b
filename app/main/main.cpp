/*
 * Passes a factory, because widgets need the application object first.
 */
#include "app/startup.h"
#include "ui/form1.h"

int main(int argc, char* argv[])
{
    return shell::RunProgram(argc, argv, [] { return std::make_unique<form::TForm1>(); });
}
