/*
 * Treats the horizontal and vertical axes independently, as a start and a length each. An area
 * without extent on either axis switches the limits off.
 */
#include "frontend/windowfit.h"

#include <algorithm>
#include <utility>

namespace frontend {

namespace {

bool IsEmpty(const Rect& area)
{
    return area.width <= 0 || area.height <= 0;
}

} // namespace

Rect FitIntoArea(const Rect& frame, const Rect& area)
{
    if (IsEmpty(area))
        return frame;
    const auto fit = [](int start, int length, int areaStart, int areaLength) {
        const int fitted = std::min(length, areaLength);
        // The length is cut first, so the clamp's upper bound never falls below its lower one.
        // Start 900, length 300 in 0 to 1000 gives 700.
        return std::pair(std::clamp(start, areaStart, areaStart + areaLength - fitted), fitted);
    };
    const auto [left, width] = fit(frame.left, frame.width, area.left, area.width);
    const auto [top, height] = fit(frame.top, frame.height, area.top, area.height);
    return {left, top, width, height};
}

Rect FrameForClient(const Rect& frame, int neededWidth, int neededHeight, const Rect& area)
{
    int width = std::max(frame.width, neededWidth);
    int height = std::max(frame.height, neededHeight);
    if (!IsEmpty(area)) {
        // The outer max keeps the designed width: 600 at left 500, with 700 needed and an area
        // ending at 1000, stays 600.
        width = std::max(frame.width, std::min(width, area.left + area.width - frame.left));
        height = std::max(frame.height, std::min(height, area.top + area.height - frame.top));
    }
    return {frame.left, frame.top, width, height};
}

} // namespace frontend
