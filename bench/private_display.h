// Running a GUI benchmark on a private X server, started by tests/x11/with-x.sh, so that nothing
// but the programs measured (and the window manager, where one is asked for) draws; and in a
// D-Bus session, as on a desktop, where Qt's accessibility bridge finds a bus instead of trying to
// start one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The environment that started programs get (unistd.h declares it only for GNU).
extern char** environ;

namespace bench {

inline constexpr const char* kOnPrivateDisplay = "PASSPORT_BENCH_ON_PRIVATE_DISPLAY";

// Whether this process already runs there.
inline bool OnPrivateDisplay()
{
    return std::getenv(kOnPrivateDisplay) != nullptr;
}

// with-x.sh's command line that runs this process again, with the same arguments, there: on a
// screen of `screen` ("WIDTHxHEIGHTxDEPTH"), with the window manager that `setUp` names to
// with-x.sh ("--no-wm", or "--wm", "openbox").
inline std::vector<char*> PrivateDisplayCommand(const char* withX, int argc, char* argv[],
                                                const char* screen,
                                                std::initializer_list<const char*> setUp)
{
    std::vector<char*> args{const_cast<char*>(withX)};
    for (const char* arg : setUp)
        args.push_back(const_cast<char*>(arg));
    for (const char* arg : {"--screen", screen, "dbus-run-session", "--"})
        args.push_back(const_cast<char*>(arg));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

// Replaces this process with itself run there without a window manager. Returns only when that
// fails, with the exit code to give.
inline int RerunOnPrivateDisplay(const char* withX, int argc, char* argv[],
                                 const char* screen = "1280x1024x24")
{
    setenv(kOnPrivateDisplay, "1", 1);
    std::vector<char*> args = PrivateDisplayCommand(withX, argc, argv, screen, {"--no-wm"});
    execv(withX, args.data());
    std::perror(withX);
    return 1;
}

// Runs this process again there, under the set-up that `setUp` names, and waits for it: its exit
// code, 77 when no X server or window manager could be started, 1 when it could not be run.
inline int RunOnPrivateDisplay(const char* withX, int argc, char* argv[], const char* screen,
                               std::initializer_list<const char*> setUp)
{
    setenv(kOnPrivateDisplay, "1", 1);
    std::vector<char*> args = PrivateDisplayCommand(withX, argc, argv, screen, setUp);
    std::fflush(stdout);
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, withX, nullptr, nullptr, args.data(), environ)) {
        std::fprintf(stderr, "%s: cannot start it (error %d)\n", withX, error);
        return 1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace bench
