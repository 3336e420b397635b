// Pointer and keys driven through the XTEST extension, so that a program gets the same events
// from the server as from a person's mouse and keyboard, held down about as long as a person
// holds them.
#pragma once

#include <chrono>

struct _XDisplay;

namespace bench {

inline constexpr std::chrono::milliseconds kHold{80};

// Throws when the server has no XTEST extension.
void RequirePerson(_XDisplay* display);

// Moves the pointer to a point of the screen.
void MovePointer(_XDisplay* display, int x, int y);

// Presses the left button where the pointer is and holds it; Release lets it go. A program acts
// on a click when the button is released.
void PressButton(_XDisplay* display);
void ReleaseButton(_XDisplay* display);

// Presses and releases the key of `keysym` (an X keysym, such as XK_Return).
void TypeKey(_XDisplay* display, unsigned long keysym);

// Where the top-left corner of `window`'s contents lies on the screen.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint WindowOrigin(_XDisplay* display, unsigned long window);

} // namespace bench
