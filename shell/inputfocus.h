// Whether a window holds the window system's input focus, asked of the window system itself, before
// the toolkit has taken the event that says so.
#pragma once

#include <chrono>

class QWindow;

namespace shell {

// True once the X server gives `window` the keyboard focus, asked again until the focus wait
// (2 ms) has passed: the window manager has focused it, and the focus event is on its way. False
// where it does not within that time, and where the window system is not X11.
bool AwaitInputFocus(const QWindow& window);

// How long AwaitInputFocus() waits, for every call after this one. The window manager focuses a
// window within a round trip or two of showing it; a test of what the window does once focused
// must not depend on how loaded the machine is, and waits longer.
void SetInputFocusWait(std::chrono::microseconds wait);

} // namespace shell
