#include "tools/collect/interruption.h"

#include "tools/collect/console.h"
#include "tools/collect/names.h"

namespace passport::collect::interruption {

namespace {

constexpr std::intptr_t kNone = -1;

// Kept until the process ends: an interruption may read it then.
struct State {
    std::mutex mutex;
    std::string table;
    std::intptr_t folder = kNone;
    std::string temporary;
    std::intptr_t file = kNone;
    bool written = false;
};

State* state = nullptr;

std::string Message(std::string_view cause)
{
    std::string message = "passport-collect: прервано " + std::string(cause);
    if (state->table.empty())
        message += ": таблица выведена в стандартный вывод не вся";
    else if (state->written)
        message += ", когда таблица уже была записана в " + state->table;
    else
        message += ": таблица не записана в " + state->table;
    return TerminalText(message) + "\n";
}

} // namespace

void Begin(const std::string& table)
{
    state = new State;
    state->table = table;
}

std::unique_lock<std::mutex> Hold()
{
    return state != nullptr ? std::unique_lock(state->mutex) : std::unique_lock<std::mutex>();
}

void SetTemporary(std::intptr_t folder, const std::string& name, std::intptr_t file)
{
    if (state == nullptr)
        return;
    state->folder = folder;
    state->temporary = name;
    state->file = file;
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

void Stop(std::string_view cause, int code)
{
    // No temporary file comes or goes meanwhile, and the process ends with this lock held.
    state->mutex.lock();
    if (state->folder != kNone && !state->written)
        RemoveTemporary(state->folder, state->temporary, state->file);
    // The line of the progress, if one is shown, gives way to the message.
    std::string text = Message(cause);
    if (console::IsTerminal(console::Stream::Error))
        text.insert(0, console::EraseLine());
    console::Write(console::Stream::Error, text);
    Exit(code);
}

} // namespace passport::collect::interruption
