// The window's Tab sequence on the Qt form: the one that every front end follows
// (frontend/focus.h), not Qt's own, which stops at every radio button of a group.
#pragma once

class QWidget;

namespace form {

// The stop that Tab (forward) or Shift+Tab reaches from `from` in `window`; nullptr when the
// window has no other stop.
QWidget* NextFocusStop(const QWidget& from, bool forward, const QWidget& window);

// Moves the stops under `part` so that they follow `after` in Qt's focus chain, in the order that
// the chain holds them in, and gives the last of them (`after` when there is none). For a part
// whose controls were built apart from the rest of the window, so that Qt's chain, which it
// follows where it moves the focus by itself, runs as the designed sequence does.
QWidget* PlaceInFocusChain(QWidget& part, QWidget& after);

} // namespace form
