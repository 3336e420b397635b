// Where a label stands once it is as wide as its text in the face that draws it.
#pragma once

#include "frontend/design.h"

namespace frontend {

// The left edge for a label at `label` (its designed corner, its size that of its text) so that
// it does not run into `field`, the control that it names, where that stands to its right on the
// same line: moved left by as much as it would overlap, never beyond the parent's edge. The design
// sets some labels' ends right against their fields: those stay.
int LeftClearOfField(const Rect& label, const Rect& field);

} // namespace frontend
