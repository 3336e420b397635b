// TApplication: the application object. It forms the program's title once, carries the program's
// icon and a hidden window of its own that owns the message boxes, runs the message loop, and
// reports an error that escapes a message handler instead of letting it end the program.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <windows.h>

namespace winshell {

class TApplication {
public:
    // There is one application object at a time. A failure to set it up (its window class, its
    // window) throws std::system_error.
    explicit TApplication(HINSTANCE module);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    static TApplication* instance();

    HINSTANCE module() const { return module_; }
    // Formed from the executable's file name; it captions the report of an escaped error.
    const std::wstring& title() const { return title_; }
    // The icon resource MAINICON at the sizes of a window's large and small icons, or the system's
    // generic application icon where it cannot be loaded.
    HICON icon() const { return icon_; }
    HICON smallIcon() const { return smallIcon_; }
    // The hidden window that owns the message boxes.
    HWND window() const { return window_; }

    // The program's main window, once there is one: boxes asked for before a window is active
    // stand over it.
    HWND mainWindow() const { return mainWindow_; }
    void setMainWindow(HWND window) { mainWindow_ = window; }

    // Keyboard handling that comes before a message is dispatched, as a dialog's comes: given each
    // message taken from the queue, it gives whether it handled it.
    using MessageFilter = std::function<bool(const MSG& message)>;
    void setMessageFilter(MessageFilter filter) { filter_ = std::move(filter); }

    // Takes messages from the queue and dispatches them until WM_QUIT, and gives its exit code.
    int run();
    // The same for the messages already in the queue, without waiting for more; false once
    // WM_QUIT has come. For tests, which drive the program without a loop of their own.
    bool processMessages();

    // Shows the error's message in an error box captioned with the title.
    void ReportUnhandledError(const std::exception_ptr& error);

private:
    bool dispatch(MSG& message);

    HINSTANCE module_;
    std::wstring title_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND window_ = nullptr;
    HWND mainWindow_ = nullptr;
    MessageFilter filter_;
};

// Reports an error that escaped a message handler through the running application. Without an
// application object it is written to standard error: it must not pass through the system's code
// that called the handler.
void ReportEscapedError(const std::exception_ptr& error);

// Runs a message handler so that nothing it throws passes into the system's code that called
// it: the error is reported, and `failed` is the handler's result.
template <typename Handler> LRESULT Guarded(Handler&& handler, LRESULT failed = 0)
{
    try {
        return handler();
    } catch (...) {
        ReportEscapedError(std::current_exception());
    }
    return failed;
}

} // namespace winshell
