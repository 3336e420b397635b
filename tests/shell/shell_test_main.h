// main() for the shell's Qt tests: they run under the program's own application object, so that
// its event dispatch, title and icon are the ones under test.
#pragma once

#include "application.h"

#include <QTest>

#define SHELL_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        shell::TApplication app(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
