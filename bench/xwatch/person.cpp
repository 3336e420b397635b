/*
 * Plays a person's input through XTEST on a connection that the caller owns. Each step ends in
 * XSync, so the server has processed it before the next one starts. RequirePerson belongs before
 * the others, and PressButton needs a ReleaseButton after it, or the button stays down.
 */
#include "bench/xwatch/person.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

void RequirePerson(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

void MovePointer(Display* display, int x, int y)
{
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void PressButton(Display* display)
{
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    // The hold starts once the server has the press, not while it still waits in Xlib's buffer.
    std::this_thread::sleep_for(kHold);
}

void ReleaseButton(Display* display)
{
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

void TypeKey(Display* display, unsigned long keysym)
{
    // A keycode names a key without its modifiers, and none is pressed here: the keysym of a
    // capital letter types the key unshifted.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        throw std::runtime_error("the keyboard map has no key for keysym " +
                                 std::to_string(keysym));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(kHold);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

ScreenPoint WindowOrigin(Display* display, unsigned long window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, XDefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

} // namespace bench
