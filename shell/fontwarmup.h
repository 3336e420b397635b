// Reading the system's font configuration on a thread of its own while the program starts.
#pragma once

#include "besidethread.h"

namespace shell {

// Reading the font configuration and the list of installed fonts takes as long as the rest of
// the start-up together, and nothing else needs it until the first text is measured. While one
// of these objects lives, that reading runs beside the connection to the display; the first
// use of the window's font waits for it. Where no thread can be started, Qt reads it itself
// when first asked, as it would without this.
class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the reading to end.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the running warm-up, if there is one, has read the configuration. For the GUI
    // thread, before its first question to the font database.
    static void Await();

private:
    void wait();

    BesideThread thread_;
};

} // namespace shell
