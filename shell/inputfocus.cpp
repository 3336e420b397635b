#include "inputfocus.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace shell {

namespace {

// The window manager's focus comes within a round trip or two of the window's first expose.
// Waiting longer than the second paint it would bring costs more than that paint: past this the
// window paints unfocused, and repaints once the focus comes.
constexpr std::chrono::microseconds kFocusWait{2000};
std::chrono::microseconds focusWait = kFocusWait; // asked and taken on the GUI thread

} // namespace

void SetInputFocusWait(std::chrono::microseconds wait)
{
    focusWait = wait;
}

#if QT_CONFIG(xcb)

bool AwaitInputFocus(const QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window.handle())
        return false;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto deadline = std::chrono::steady_clock::now() + focusWait;
    // Each question is a round trip to the server, which paces the asking.
    do {
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
            &std::free);
        if (!reply)
            return false;
        if (reply->focus == id)
            return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

#else

bool AwaitInputFocus(const QWindow&)
{
    return false;
}

#endif

} // namespace shell
