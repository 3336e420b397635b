// Watching a private X display for the windows that other processes map, and for what they draw
// into them, with the DAMAGE extension: the server reports each drawing into a window or any of
// its descendants as it happens, so nothing is polled and no frame is missed.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <sys/types.h>
#include <unordered_map>

struct _XDisplay;
union _XEvent;

namespace bench {

using Clock = std::chrono::steady_clock;

// When a window counts as painted: once no drawing has reached it for `quiet` after its last
// drawing. Its paint time is that of the last drawing, not the end of the quiet interval.
struct Settle {
    std::chrono::milliseconds quiet{400};
    // A window that draws without pause for this long after it was mapped has no last paint.
    std::chrono::seconds limit{30};
};

// A window that has been mapped and has settled.
struct Appearance {
    unsigned long window = 0;
    Clock::time_point mapped;
    Clock::time_point lastPaint;
    int drawings = 0;
};

class WindowWatch {
public:
    // Connects to $DISPLAY and starts watching the top-level windows; throws when the display
    // cannot be opened or has no DAMAGE extension.
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    _XDisplay* display() const { return display_; }

    // Waits for the first top-level window of `pid` (by _NET_WM_PID) mapped after `since`, then
    // until it has settled. Throws when either takes longer than `settle.limit`, or when `ended`,
    // asked now and then while no window has come, says that the process has ended.
    Appearance waitForPainted(pid_t pid, Clock::time_point since, const Settle& settle,
                              const std::function<bool()>& ended = {});

    // Waits until `window` has had no drawing for `quiet`, counted from now at the earliest.
    void waitForQuiet(unsigned long window, const Settle& settle);

    // Waits until `window` is no longer mapped; throws after `limit`.
    void waitForUnmap(unsigned long window, std::chrono::seconds limit);

private:
    struct Tracked {
        unsigned long damage = 0;
        bool mapped = false;
        Clock::time_point lastDrawing;
        int drawings = 0;
    };
    struct Mapping {
        unsigned long window;
        Clock::time_point at;
    };

    // Handles every event that has arrived; when none has, first waits for one until `until`.
    void pump(Clock::time_point until);
    void handle(const _XEvent& event, Clock::time_point arrived);
    void track(unsigned long window);

    _XDisplay* display_;
    // BENCH_XWATCH_TRACE set: every map and drawing is written to stderr as it arrives.
    bool trace_;
    Clock::time_point created_;
    int damageEventBase_ = 0;
    std::unordered_map<unsigned long, Tracked> windows_;
    std::deque<Mapping> mappings_;
};

} // namespace bench
