// Work that must wait until a window stands on the screen.
#pragma once

#include <functional>

class QWidget;

namespace shell {

// Runs `action` once, from the event loop, after `window` has first been shown and exposed on
// the screen: a message box asked for as the program starts then stands over the window instead
// of before it. The action is dropped if the window goes away first.
void WhenShown(QWidget& window, std::function<void()> action);

} // namespace shell
