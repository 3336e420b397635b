// DesignedWindow: a top-level window laid out as designed. It is placed by its outer frame, lays
// its controls out at absolute positions on a client area of the designed size (scaled to the
// density of its monitor), and scrolls that area when the window is smaller (AutoScroll).
#pragma once

#include "frontend/design.h"
#include "winshell/window.h"

#include <string>
#include <windows.h>

namespace winshell {

class DesignedWindow : public MessageHandler {
public:
    // `className` names the window's class; `frame` is the designed outer position and size at
    // 96 pixels per inch, for a client area of `clientWidth` by `clientHeight`. The window is
    // created hidden, its client area empty.
    DesignedWindow(const wchar_t* className, const std::wstring& caption,
                   const frontend::Rect& frame, int clientWidth, int clientHeight);
    ~DesignedWindow() override;
    DesignedWindow(const DesignedWindow&) = delete;
    DesignedWindow& operator=(const DesignedWindow&) = delete;

    HWND window() const { return window_; }
    // The window that the controls are children of.
    HWND clientArea() const { return client_; }

    // Shows the window as the starting program asks (SW_SHOWDEFAULT) or as given.
    void show(int how);

    // The density of the window's monitor, in pixels per inch.
    int dpi() const { return dpi_; }

    // The controls' places and sizes are the design's times `numerator` / `denominator`. The
    // client area takes the designed size at that scale, and the window's outer size grows where
    // its frame would leave less than that, as far as its monitor's work area reaches from the
    // designed corner; a frame that does not fit the work area is moved, then shrunk, into it,
    // and the scroll bars show the rest.
    void setScale(int numerator, int denominator);
    int scaled(int designPixels) const;

    // Scrolls the client area, where the window is smaller than it, so that `control` is in view.
    void ensureVisible(HWND control);

    // The window's own keyboard handling, before the message loop dispatches a message, as a
    // dialog's comes: gives whether it took the message. The message loop of the program asks its
    // main window.
    virtual bool preTranslate(const MSG& message);

protected:
    // Destroys the window and its controls, if they still stand. A form whose windows are handled
    // by objects of its own destroys them first thing in its destructor, before those objects go.
    void destroyWindow();

    // The control that gets the focus when the window is next activated.
    void rememberFocus(HWND control) { savedFocus_ = control; }

    // The messages of the window and of its client area come here first (the controls' commands
    // and notifications to the client area among them). Gives true when it handled `message`,
    // with the answer in `result`.
    virtual bool filterMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT& result);
    // The window has moved to a monitor of another density: the form scales its fonts and
    // controls to `dpi` and calls setScale.
    virtual void densityChanged(int dpi);

private:
    LRESULT handleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override;
    void fitFrame(POINT corner);
    void updateScrollBars();
    void scrollBy(int bar, int code, int track);
    void scrollTo(int x, int y);

    frontend::Rect designedFrame_;
    int designedClientWidth_;
    int designedClientHeight_;
    HWND window_ = nullptr;
    HWND client_ = nullptr;
    HWND savedFocus_ = nullptr;
    int dpi_ = 96;
    int numerator_ = 1;
    int denominator_ = 1;
    POINT scroll_{0, 0};
    bool updatingBars_ = false;
};

} // namespace winshell
