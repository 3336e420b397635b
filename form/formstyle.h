// The one style of the form's controls: the application's style, with the click areas and the
// framed fields' drawing that the form needs.
#pragma once

class QStyle;

namespace form {

// The style of the form's radio buttons, check boxes and line edits, one for the whole program,
// owned by the application object (so it outlives every form, which only refers to it). It is
// the application's style but for two things:
// - A radio button or check box takes a click anywhere inside its designed width, right of its
//   caption too, and its text begins four pixels after the mark.
// - A line edit's frame is drawn pixel for pixel as the application's style draws it, but only
//   its two ends are drawn by the style; the straight part between them, the same in every
//   column, is copied from a narrow frame that the style draws once for each height, state and
//   palette. Antialiased rounded frames as wide as the form's fields are most of the window's
//   first paint otherwise.
QStyle& FormStyle();

} // namespace form
