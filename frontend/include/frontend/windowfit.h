// Where the window stands on the screen: its designed frame, grown for a frame thicker than the
// design allowed for, and fitted into the area of its screen that windows may cover.
#pragma once

#include "frontend/design.h"

namespace frontend {

// `frame` unchanged where it lies inside `area`; else moved, and only where moving is not enough
// shrunk, until it does. An empty area leaves the frame as it is.
Rect FitIntoArea(const Rect& frame, const Rect& area);

// The designed frame at its designed corner, grown where it is smaller than `needed`, the outer
// size that holds the designed client area in the frame the window actually gets; grown only as
// far as `area` reaches from the designed corner, and never below the designed size, so that a
// frame that does not fit as designed is fitted as it always was. An empty area limits nothing.
Rect FrameForClient(const Rect& frame, int neededWidth, int neededHeight, const Rect& area);

} // namespace frontend
