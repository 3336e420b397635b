// What every control of a kind has in common, and the fonts that the design names by role.
#pragma once

class QWidget;

namespace form {

// Gives each control under `root` the common properties of its kind: edit boxes without a length
// limit, memos that wrap and take Tab for moving on, plain labels sized to their text, a button
// that Enter presses only while it has the focus, panels in the window's colour, radio buttons
// and check boxes that a click anywhere inside their width sets. Controls whose "fontRole"
// property is "heading", "item" or "red item" get that font.
void ApplyControlKinds(QWidget& root);

} // namespace form
