// The passport window's designed frame: where its outer top-left corner opens on the screen and
// its outer size, frame and title bar included, and the client area its controls are laid out on.
// Plain numbers, one to a line, so that the build can hand them to the test scripts as well.
#pragma once

namespace form {

inline constexpr int kFrameLeft = 249;
inline constexpr int kFrameTop = 15;
inline constexpr int kFrameWidth = 721;
inline constexpr int kFrameHeight = 734;
inline constexpr int kClientWidth = 713;
inline constexpr int kClientHeight = 707;

} // namespace form
