// The connection to the session's message bus made on a thread of its own while the program
// starts.
#pragma once

#include "besidethread.h"

namespace shell {

// On X11, Qt's bridge to screen readers asks the session's message bus, when the first control is
// made, whether an accessibility bus runs. Connecting to the bus takes several round trips to it,
// and where the session has no bus, starting one for the display first; the GUI thread would
// wait for all of it. While one of these objects lives, the connection is made beside the
// start-up, and the bridge finds it made, or waits only for the rest. Elsewhere, where Qt makes
// no such bridge, nothing is connected.
class SessionBusWarmUp {
public:
    // Starts the connection before the application object is made, beside the loading of Qt's
    // platform and the connection to the display, which take most of the time that the
    // application object takes to make. For the GUI thread, before any other thread uses Qt.
    // Where Qt may choose another platform than X11, nothing is started.
    static SessionBusWarmUp BeforeApplication();

    // For the GUI thread, once the application object exists: starts the connection now where
    // the platform is X11.
    static SessionBusWarmUp WithApplication();

    SessionBusWarmUp() = default;
    SessionBusWarmUp(SessionBusWarmUp&&) = default;
    SessionBusWarmUp& operator=(SessionBusWarmUp&&) = default;

    // Whether a connection is being or was made.
    bool started() const { return thread_.started(); }

    // Destroyed, it waits for the connection to have been made or to have failed.

private:
    explicit SessionBusWarmUp(BesideThread thread) : thread_(std::move(thread)) {}

    BesideThread thread_;
};

// Whether Qt will show the windows on X11, told from the environment before Qt has chosen its
// platform: where the environment names a platform, that one; otherwise X11 where an X display
// is named and no Wayland display is, since Qt might choose Wayland there.
bool PlatformWillBeXcb(const char* platform, const char* display, const char* waylandDisplay);

} // namespace shell
