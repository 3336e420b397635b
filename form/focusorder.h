// The window's Tab sequence. Qt's own differs: it stops at every radio button of a group. Here a
// group of radio buttons is one stop, at its checked button, and no stop while none is checked.
#pragma once

class QWidget;

namespace form {

// Whether Tab may stop at `widget` in `window`: it takes the focus by Tab, is enabled, neither it
// nor a parent is hidden, it stands in for no other widget, and a radio button must be checked.
bool IsFocusStop(const QWidget& widget, const QWidget& window);

// The stop that Tab (forward) or Shift+Tab reaches from `from`, walking the focus chain that the
// designed tab order gives; nullptr when the window has no other stop.
QWidget* NextFocusStop(const QWidget& from, bool forward, const QWidget& window);

// Moves the stops under `part` so that they follow `after` in the focus chain, in the order that
// the chain holds them in, and gives the last of them (`after` when there is none). For a part
// whose controls were built apart from the rest of the window.
QWidget* PlaceInFocusChain(QWidget& part, QWidget& after);

} // namespace form
