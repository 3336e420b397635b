// The one style of the form's controls: the application's style, with the click areas that the
// form needs, and its frames drawn with less work for the same pixels.
#pragma once

class QStyle;

namespace form {

// The style of the form's radio buttons, check boxes, line edits and save button, one for the
// whole program, owned by the application object (so it outlives every form, which only refers
// to it). It is the application's style but for two things:
// - A radio button or check box takes a click anywhere inside its designed width, right of its
//   caption too, and its text begins four pixels after the mark.
// - A line edit's frame and the button's panel are drawn pixel for pixel as the application's
//   style draws them, but only their two ends are drawn by the style; the straight part between
//   them, the same in every column, is filled in the colours of its rows, which the style shows
//   once for each kind, height, state and palette in a narrow shape of its own. Antialiased
//   rounded outlines as wide as the form's fields were a third of the window's first paint.
//   Where the style draws a shape otherwise (see-through between its ends, past its rectangle,
//   or not the same in every column) or the painter scales or blends, the style draws it whole.
QStyle& FormStyle();

} // namespace form
