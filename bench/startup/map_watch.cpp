/*
 * Finds the moment a process's window appears by reading MapNotify events of the root window's
 * children and comparing each window's _NET_WM_PID with the process asked for. The constructor
 * selects those events, so a MapWatch has to exist before the process maps its window. waitForMap
 * consumes events as it reads them: a map it passes over is gone for later calls.
 */
#include "map_watch.h"

#include <X11/Xlib.h>
#include <cstring>
#include <poll.h>
#include <stdexcept>

namespace {

std::optional<unsigned long> WindowPid(Display* display, Window window)
{
    // True only looks the name up: 0 means that no client has interned it yet, so no window can
    // carry the property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        // Xlib hands 32-bit properties over as longs.
        unsigned long value = 0;
        std::memcpy(&value, data, sizeof value);
        pid = value;
    }
    if (data != nullptr)
        XFree(data);
    return pid;
}

} // namespace

MapWatch::MapWatch() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open the X display");
    XSelectInput(display_, XDefaultRootWindow(display_), SubstructureNotifyMask);
    // True throws away the events queued so far, so maps from before this point are not counted.
    XSync(display_, True);
}

MapWatch::~MapWatch()
{
    XCloseDisplay(display_);
}

std::optional<std::chrono::steady_clock::time_point>
MapWatch::waitForMap(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    const Window root = XDefaultRootWindow(display_);
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Taken before the pid is queried, so that the round trip to the server does not add
            // to the measured time.
            const auto arrived = std::chrono::steady_clock::now();
            if (event.type != MapNotify || event.xmap.event != root)
                continue;
            const auto owner = WindowPid(display_, event.xmap.window);
            if (owner && *owner == static_cast<unsigned long>(pid))
                return arrived;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{XConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}
