#include "tools/collect/interruption.h"

#include "tools/collect/names.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace passport::collect::interruption {

namespace {

// Kept until the process ends: the waiting thread may read it then.
struct State {
    std::mutex mutex;
    std::string table;
    int folder = -1;
    std::string temporary;
    bool written = false;
};

State* state = nullptr;

sigset_t Signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

std::string Message(int signal)
{
    const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    std::string message = "passport-collect: прервано сигналом " + std::string(name);
    if (state->table.empty())
        message += ": таблица выведена в стандартный вывод не вся";
    else if (state->written)
        message += ", когда таблица уже была записана в " + state->table;
    else
        message += ": таблица не записана в " + state->table;
    return TerminalText(message) + "\n";
}

void Write(const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void Wait(sigset_t set)
{
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    // No temporary file comes or goes meanwhile, and the process ends with this lock held.
    state->mutex.lock();
    if (state->folder >= 0 && !state->written)
        ::unlinkat(state->folder, state->temporary.c_str(), 0);
    // The line of the progress, if one is shown, gives way to the message.
    Write((::isatty(STDERR_FILENO) == 1 ? "\r\033[K" : "") + Message(signal));
    ::_exit(128 + signal);
}

} // namespace

void Start(const std::string& table)
{
    state = new State;
    state->table = table;
    const sigset_t set = Signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Wait, set).detach();
}

std::unique_lock<std::mutex> Hold()
{
    return state != nullptr ? std::unique_lock(state->mutex) : std::unique_lock<std::mutex>();
}

void SetTemporary(int folder, const std::string& name)
{
    if (state == nullptr)
        return;
    state->folder = folder;
    state->temporary = name;
}

void SetWritten()
{
    if (state != nullptr)
        state->written = true;
}

void Finish()
{
    if (state != nullptr)
        state->mutex.lock();
}

} // namespace passport::collect::interruption
