// DesignedWindow: a top-level window laid out as designed. It is placed by its outer frame, lays
// its controls out at absolute positions on a client area of a designed size, and scrolls that
// area when the window is smaller than the controls (AutoScroll).
#pragma once

#include <QRect>
#include <QScrollArea>

class QScreen;

namespace shell {

class DesignedWindow : public QScrollArea {
    Q_OBJECT

public:
    explicit DesignedWindow(QWidget* parent = nullptr);

    // The widget that the controls are children of.
    QWidget* clientArea() const { return client_; }

    // Outer position and size, frame and title bar included, and the designed client size. The
    // window opens with the client size; once the window manager has framed it, the client area
    // is fitted so that the frame has the outer size. A window manager whose frame is thicker
    // than the design allowed for would leave the controls less than the designed client size:
    // there the outer size grows just enough to hold it, as far as the screen reaches from the
    // designed position (FrameForClient). Where the frame does not fit the available area of its
    // screen, it is moved and then shrunk just enough to fit (FitIntoArea), and the scroll bars
    // show the rest.
    void setDesignedBounds(int left, int top, int width, int height, QSize clientSize);

    // The area that the visible controls of the client area cover, from its top-left corner.
    // The scroll bars appear when the client area is smaller.
    QSize scrollRange() const;

signals:
    // Once, from the event loop, when the window first stands on the screen fitted into its
    // frame and painted: after the paint at the size the fit gave, not the one before it. Work
    // that can wait for the window to be seen waits for this.
    void settled();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRangeUpdate();
    void updateRange();
    void fitFrame();
    void fitToScreen(const QScreen* screen);
    void settle();

    QWidget* client_;
    QRect designedFrame_;
    QSize designedClient_;
    QRect frame_;
    bool framePending_ = false;
    // Between the fit's resize and the window system's answer to it.
    bool resizePending_ = false;
    bool settled_ = false;
};

// The window's fit as every front end makes it (frontend/windowfit.h), on Qt's rectangles:
// `frame` at its position, grown where it is smaller than `clientFrame` (the designed client size
// with the window manager's frame around it) just enough to hold it, but not beyond the right
// and bottom edges of `area` (none when empty) and never smaller than `frame`.
QRect FrameForClient(const QRect& frame, const QSize& clientFrame, const QRect& area);

// `frame` unchanged where it lies inside `area`; else moved, and only where moving is not enough
// shrunk, until it does. An empty area leaves the frame as it is.
QRect FitIntoArea(const QRect& frame, const QRect& area);

} // namespace shell
