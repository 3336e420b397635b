// Interruptions on POSIX: SIGINT, SIGTERM and SIGHUP, blocked in every thread but one, which
// waits for them, so that the temporary file is removed in an ordinary thread and never between
// its creation and the note of its name.
#include "tools/collect/interruption.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace passport::collect::interruption {

namespace {

sigset_t Signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

[[noreturn]] void Wait(sigset_t set)
{
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    Stop(signal == SIGINT    ? "сигналом SIGINT"
         : signal == SIGTERM ? "сигналом SIGTERM"
                             : "сигналом SIGHUP",
         128 + signal);
}

} // namespace

void Start(const std::string& table)
{
    Begin(table);
    const sigset_t set = Signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Wait, set).detach();
}

void RemoveTemporary(std::intptr_t folder, const std::string& name, std::intptr_t) noexcept
{
    ::unlinkat(static_cast<int>(folder), name.c_str(), 0);
}

void Exit(int code) noexcept
{
    ::_exit(code);
}

} // namespace passport::collect::interruption
