// The window's keyboard focus: the Tab sequence and the page switch by Ctrl+Tab.
//
// The window's sequence is the page control's tab strip, the controls of the page shown, the
// identifier and the save button; a container takes its place in its parent's sequence with its
// own controls following it in their tab order. A control is passed over while it or a parent is
// hidden, so that only the page shown and the panels shown take part, and a radio button is a
// stop only while it is checked: a group of radio buttons is one stop, at its checked button, and
// none while no button of it is checked. Labels, pages and panels are never stops.
#pragma once

#include "frontend/controls.h"
#include "frontend/design.h"

#include <span>

namespace frontend {

// Every control that can take the focus, in the order of the window's sequence, whatever is
// shown or checked.
std::span<const Control* const> FocusChain();

// Whether Tab may stop at `control` as the form stands.
bool IsFocusStop(const Controls& controls, const Control& control);

// Whether `control` and every parent of it is shown.
bool IsShown(const Controls& controls, const Control& control);

// The stop that Tab (forward) or Shift+Tab reaches from `from`: the next one after it in the
// window's sequence, round to the start after the end. From nullptr (the focus on no control),
// the first stop, or going back the last. nullptr when the form has no stop but `from`.
const Control* NextFocusStop(const Controls& controls, const Control* from, bool forward);

// Ctrl+Tab (step 1) and Ctrl+Shift+Tab (step -1): shows the next or the previous page, round
// from the last to the first and back. When the focus was on a control of the page left, it moves
// to the first stop of the new page's sequence; on the tab strip, it stays there. Nothing else
// changes.
void ShowNeighbourPage(Controls& controls, int step);

} // namespace frontend
