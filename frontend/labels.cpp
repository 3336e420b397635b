/*
 * Works on plain rectangles, label and field sharing one parent's coordinates.
 */
#include "frontend/labels.h"

#include <algorithm>

namespace frontend {

int LeftClearOfField(const Rect& label, const Rect& field)
{
    const bool sameLine =
        field.top < label.top + label.height && field.top + field.height > label.top;
    if (field.left <= label.left || !sameLine)
        return label.left;
    // Left 10, width 50 and a field at 55 overlap by 5, so the label moves to 5.
    const int overlap = label.left + label.width - field.left;
    return overlap > 0 ? std::max(0, label.left - overlap) : label.left;
}

} // namespace frontend
