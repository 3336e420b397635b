/*
 * Keeps a table of windows, with their mapped state and drawings, up to date from X events and
 * lets callers wait on it. pump() reads the connection and passes each event to handle(), which
 * updates windows_ and queues new maps in mappings_. The waits check that state first and pump
 * only while it does not satisfy them, so what arrived during one wait is there for the next.
 * Nothing is read between waits, and arrival times are those of reading.
 */
#include "bench/xwatch/window_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Windows of other clients come and go while they are looked at: a request about one that has
// just been destroyed fails, and the watch takes the DestroyNotify that follows instead.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process here; returning lets it go on, and the failed
    // call reports the failure to its caller.
    return 0;
}

std::optional<unsigned long> WindowPid(Display* display, Window window)
{
    // Unlike a mere lookup, False creates the atom if need be. A window without the property gives
    // format 0 and therefore no pid.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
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

std::string Milliseconds(std::chrono::milliseconds d)
{
    return std::to_string(d.count()) + " ms";
}

} // namespace

WindowWatch::WindowWatch()
    : display_(XOpenDisplay(nullptr)), trace_(std::getenv("BENCH_XWATCH_TRACE") != nullptr),
      created_(Clock::now())
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open the X display");
    // The handler holds for the whole process, including any other display connection it opens.
    XSetErrorHandler(&IgnoreErrors);
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    int major = 1;
    int minor = 1;
    XDamageQueryVersion(display_, &major, &minor);
    // Every window that appears from now on is tracked from its creation, before it can be
    // mapped and drawn into.
    XSelectInput(display_, XDefaultRootWindow(display_), SubstructureNotifyMask);
    // False keeps events that are already queued. After the round trip the selection is in force,
    // so a process started once the constructor has returned cannot map a window unnoticed.
    XSync(display_, False);
}

WindowWatch::~WindowWatch()
{
    XCloseDisplay(display_);
}

void WindowWatch::track(unsigned long window)
{
    // Adds an entry for a new window. A damage of 0 marks it as new, so tracking a window again
    // creates no second damage object, which would count each drawing twice.
    Tracked& tracked = windows_[window];
    if (tracked.damage == 0) {
        XSelectInput(display_, window, StructureNotifyMask);
        // Raw rectangles: one event for every drawing, so that each has its own arrival time.
        tracked.damage = XDamageCreate(display_, window, XDamageReportRawRectangles);
    }
}

void WindowWatch::handle(const XEvent& event, Clock::time_point arrived)
{
    const Window root = XDefaultRootWindow(display_);
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == root)
            track(event.xcreatewindow.window);
        return;
    // The root window and the window itself may both report the end; the second erase finds
    // nothing. An entry in mappings_ stays until waitForPainted drops it.
    case DestroyNotify:
        // The server frees a window's damage object with the window.
        windows_.erase(event.xdestroywindow.window);
        return;
    case MapNotify: {
        // A top-level reports its map to the root window; a tracked window reports its own too,
        // which still reaches the watch after a window manager has put it into a frame. Whichever
        // comes first counts.
        const Window window = event.xmap.window;
        const auto found = windows_.find(window);
        if (found == windows_.end() || found->second.mapped ||
            (event.xmap.event != root && event.xmap.event != window))
            return;
        if (trace_)
            std::fprintf(stderr, "xwatch: %.3f ms 0x%lx mapped\n",
                         std::chrono::duration<double, std::milli>(arrived - created_).count(),
                         window);
        // What a window shows from now on is drawn after this map.
        found->second.mapped = true;
        // With three drawings before the map and two after it, the count is 2. lastDrawing may
        // still be older than the map, but waitForPainted reads it only once drawings is above 0.
        found->second.drawings = 0;
        mappings_.push_back({window, arrived});
        return;
    }
    case UnmapNotify:
        // Once this is cleared, another map of the same window counts again and is queued as a new
        // mapping.
        if (auto found = windows_.find(event.xunmap.window); found != windows_.end())
            found->second.mapped = false;
        return;
    default:
        break;
    }
    // The server assigns an extension's event numbers at run time, so this one cannot be a case
    // label.
    if (event.type == damageEventBase_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (auto found = windows_.find(damage.drawable); found != windows_.end()) {
            found->second.lastDrawing = arrived;
            ++found->second.drawings;
            if (trace_)
                std::fprintf(stderr, "xwatch: %.3f ms 0x%lx drawn %dx%d+%d+%d\n",
                             std::chrono::duration<double, std::milli>(arrived - created_).count(),
                             damage.drawable, damage.area.width, damage.area.height, damage.area.x,
                             damage.area.y);
        }
    }
}

void WindowWatch::pump(Clock::time_point until)
{
    // Sends buffered requests and looks into Xlib's own queue first: poll sees only the socket and
    // would sleep although events had already been read from it.
    if (XEventsQueued(display_, QueuedAfterFlush) == 0) {
        // Rounded up, so that 0.3 ms left waits 1 ms; rounded down it would be 0, and the callers'
        // loops would spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() > 0) {
            pollfd fd{XConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event, Clock::now());
    }
}

// Works in two phases, each with its own limit: the first counts from the call, the second from
// the map. With a limit of 30 s and a map 5 s after the call, painting may last until 35 s. With a
// quiet of 400 ms and the last drawing at 6.0 s, it returns at about 6.4 s and gives 6.0 s as the
// last paint.
Appearance WindowWatch::waitForPainted(pid_t pid, Clock::time_point since, const Settle& settle,
                                       const std::function<bool()>& ended)
{
    const auto mapDeadline = Clock::now() + settle.limit;
    std::optional<Mapping> mapping;
    while (!mapping) {
        // Mappings of other processes stay for their own waits.
        for (auto next = mappings_.begin(); next != mappings_.end();) {
            // A destroyed window can no longer be asked for its pid, so its mapping would never be
            // claimed.
            if (!windows_.contains(next->window)) {
                next = mappings_.erase(next);
                continue;
            }
            const auto owner = WindowPid(display_, next->window);
            // A window that has no pid yet stays queued and is asked again on the next round,
            // since a program may set the property after mapping.
            if (next->at >= since && owner && *owner == static_cast<unsigned long>(pid)) {
                // Copied before the erase, which invalidates the iterator. Once taken out, the
                // same mapping cannot answer a second wait.
                mapping = *next;
                mappings_.erase(next);
                break;
            }
            ++next;
        }
        if (mapping)
            break;
        if (Clock::now() > mapDeadline)
            throw std::runtime_error("no window of process " + std::to_string(pid) + " within " +
                                     std::to_string(settle.limit.count()) + " s");
        if (ended && ended())
            throw std::runtime_error("process " + std::to_string(pid) +
                                     " ended before it showed a window");
        // At most 100 ms at a time, so that `ended` is asked even when no event arrives.
        pump(std::min(mapDeadline, Clock::now() + std::chrono::milliseconds(100)));
    }

    const auto paintDeadline = mapping->at + settle.limit;
    for (;;) {
        // Looked up afresh each round, because pump() may have erased the entry.
        const auto found = windows_.find(mapping->window);
        if (found == windows_.end())
            throw std::runtime_error("the window went away before it had settled");
        const Tracked& tracked = found->second;
        const auto now = Clock::now();
        if (tracked.drawings > 0 && now - tracked.lastDrawing >= settle.quiet)
            return {mapping->window, mapping->at, tracked.lastDrawing, tracked.drawings};
        if (now > paintDeadline)
            throw std::runtime_error((tracked.drawings > 0
                                          ? "the window did not settle within "
                                          : "nothing was drawn into the window within ") +
                                     std::to_string(settle.limit.count()) + " s");
        // Sleeps until the quiet interval would be complete; a new drawing wakes it earlier and
        // moves that moment on. Before the first drawing there is only the deadline to wait for.
        pump(tracked.drawings > 0 ? std::min(tracked.lastDrawing + settle.quiet, paintDeadline)
                                  : paintDeadline);
    }
}

void WindowWatch::waitForQuiet(unsigned long window, const Settle& settle)
{
    // The window need not be a top-level or have been created under the watch; one that is already
    // tracked is left as it is.
    track(window);
    const auto start = Clock::now();
    const auto deadline = start + settle.limit;
    for (;;) {
        const auto found = windows_.find(window);
        if (found == windows_.end())
            throw std::runtime_error("the window went away while it was awaited");
        // Earlier quiet does not count: with a quiet of 400 ms, a window last drawn long ago still
        // takes 400 ms, and one drawn 100 ms after the start takes 500 ms. A window never drawn
        // into has the clock's epoch here, so the start wins.
        const auto quietSince = std::max(start, found->second.lastDrawing);
        const auto now = Clock::now();
        if (now - quietSince >= settle.quiet)
            return;
        if (now > deadline)
            throw std::runtime_error(
                "the window kept drawing for " +
                Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(now - start)));
        pump(std::min(quietSince + settle.quiet, deadline));
    }
}

// A destroyed window counts as unmapped, and so does one whose map the watch has not seen: both
// return at once.
void WindowWatch::waitForUnmap(unsigned long window, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto found = windows_.find(window);
        if (found == windows_.end() || !found->second.mapped)
            return;
        if (Clock::now() > deadline)
            throw std::runtime_error("the window stayed mapped for " +
                                     std::to_string(limit.count()) + " s");
        pump(deadline);
    }
}

} // namespace bench
