// The frame that the window manager will put around a top-level window, asked before the window
// is shown, so that the window can be sized for it once instead of resized once framed.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace shell {

// Before `window` is first shown: none without a window manager; with one, the frame it names
// on being asked for the window's frame extents. Nothing where that is not known beforehand: the
// window system is not X11, the window manager takes no such question, or it has not answered
// within 50 ms. Creates the window on the window system, unmapped, to ask.
std::optional<QMargins> FrameBeforeShowing(QWidget& window);

} // namespace shell
