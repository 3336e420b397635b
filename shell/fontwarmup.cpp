#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace shell {

namespace {

// The warm-up in progress; only the GUI thread reads or changes it.
FontWarmUp* current = nullptr;

} // namespace

FontWarmUp::FontWarmUp()
{
    try {
        // Fontconfig keeps one configuration for the process: Qt's font database takes the one
        // loaded here. Two threads loading it at once would only do the work twice.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        return;
    }
    current = this;
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::Await()
{
    if (current)
        current->wait();
}

void FontWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
    if (current == this)
        current = nullptr;
}

} // namespace shell
