// The connection to the session's message bus made on a thread of its own while the program
// starts.
#pragma once

#include "besidethread.h"

namespace shell {

// On X11, Qt's bridge to screen readers asks the session's message bus, when the first control is
// made, whether an accessibility bus runs. Connecting to the bus takes several round trips to it,
// which the GUI thread would wait for. While one of these objects lives, the connection is made
// beside the building of the window, and the bridge finds it made, or waits only for the rest.
// Elsewhere, where Qt makes no such bridge, nothing is connected.
class SessionBusWarmUp {
public:
    // For the GUI thread, once the application object exists.
    // Destroyed, it waits for the connection to have been made or to have failed.
    SessionBusWarmUp();

private:
    BesideThread thread_;
};

} // namespace shell
