// Running a GUI benchmark on a private X server, started by tests/x11/with-x.sh without a window
// manager, so that nothing but the programs measured draws; and in a D-Bus session, as on a
// desktop, where Qt's accessibility bridge finds a bus instead of trying to start one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace bench {

inline constexpr const char* kOnPrivateDisplay = "PASSPORT_BENCH_ON_PRIVATE_DISPLAY";

// Whether this process already runs there.
inline bool OnPrivateDisplay()
{
    return std::getenv(kOnPrivateDisplay) != nullptr;
}

// Replaces this process with itself, with the same arguments, run there on a screen of `screen`
// ("WIDTHxHEIGHTxDEPTH"). Returns only when that fails, with the exit code to give.
inline int RerunOnPrivateDisplay(const char* withX, int argc, char* argv[],
                                 const char* screen = "1280x1024x24")
{
    setenv(kOnPrivateDisplay, "1", 1);
    std::vector<char*> args{const_cast<char*>(withX),
                            const_cast<char*>("--no-wm"),
                            const_cast<char*>("--screen"),
                            const_cast<char*>(screen),
                            const_cast<char*>("dbus-run-session"),
                            const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(withX, args.data());
    std::perror(withX);
    return 1;
}

} // namespace bench
