// Watching a private X display for the first top-level window that a given process maps.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

struct _XDisplay;

class MapWatch {
public:
    // Connects to $DISPLAY and starts listening to the root window; throws on failure.
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Waits until a window of `pid` (by _NET_WM_PID) is mapped as a child of the root window and
    // gives the moment the event arrived; nothing when `deadline` passes first.
    std::optional<std::chrono::steady_clock::time_point>
    waitForMap(pid_t pid, std::chrono::steady_clock::time_point deadline);

private:
    _XDisplay* display_;
};
