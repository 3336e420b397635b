#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace shell {

namespace {

// The warm-up in progress; only the GUI thread reads or changes it.
FontWarmUp* current = nullptr;

} // namespace

FontWarmUp::FontWarmUp()
{
    // Fontconfig keeps one configuration for the process: Qt's font database takes the one
    // loaded here. Two threads loading it at once would only do the work twice.
    thread_ = BesideThread([] { FcInit(); });
    if (thread_.started())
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
    thread_.wait();
    if (current == this)
        current = nullptr;
}

} // namespace shell
