// What every control of a kind has in common, and the fonts that the design names by role.
#pragma once

#include <QFont>

class QWidget;

namespace form {

// Gives each control under `root` the common properties of its kind: edit boxes without a length
// limit, memos that wrap and take Tab for moving on, plain labels sized to their text, a button
// that Enter presses only while it has the focus, panels in the window's colour, radio buttons
// and check boxes that a click anywhere inside their width sets; these, the edit boxes and the
// button in the form's style (formstyle.h). Controls whose "fontRole" property is "heading",
// "item" or "red item" get that font, in the face of the window.
void ApplyControlKinds(QWidget& root);

// Sets the window's font in the face that suits the screen it stands on, and keeps the window in
// that face: moved to a screen that needs the other one, the window, the controls of the parts
// built so far and their labels change to it. Later parts take the window's face.
void UseWindowFace(QWidget& window);

// While one lives, the application's default font is the font of `window`. Qt lays out a new line
// edit's empty text in the default font before the edit takes its own: under this, the form's
// line edits are built in the face already loaded for the window, and the desktop's face, which
// the window never shows, is not looked up and loaded for them. Once it has ended, message boxes
// and every other window get the desktop's font again.
class WindowFontAsDefault {
public:
    explicit WindowFontAsDefault(const QWidget& window);
    ~WindowFontAsDefault();
    WindowFontAsDefault(const WindowFontAsDefault&) = delete;
    WindowFontAsDefault& operator=(const WindowFontAsDefault&) = delete;

private:
    const QFont desktop_;
};

} // namespace form
