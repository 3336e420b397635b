// Where the benchmark's two windows stand, side by side on its screen, and where the save button
// lies in each: the form's button at its place in the window's contents, and the floor's copy of
// it at the same place.
#pragma once

namespace bench::save {

inline constexpr int kButtonX = 208;
inline constexpr int kButtonY = 672;
inline constexpr int kButtonWidth = 329;
inline constexpr int kButtonHeight = 25;

// The program opens at its designed place; the floor beside it, on a screen wide for both.
inline constexpr int kFloorLeft = 1000;
inline constexpr int kFloorTop = 15;
inline constexpr const char* kScreen = "1760x1024x24";

// The file that both save: the passport of the identifier 550000.
inline constexpr const char* kFileName = "550000.txt";

} // namespace bench::save
