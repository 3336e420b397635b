// DesignedWindow: a top-level window laid out as designed. It is placed by its outer frame, lays
// its controls out at absolute positions on a client area of a designed size, and scrolls that
// area when the window is smaller than the controls (AutoScroll).
#pragma once

#include <QRect>
#include <QScrollArea>
#include <memory>

class QScreen;

namespace shell {

class BackingStorePages;
class FrameQuestion;

class DesignedWindow : public QScrollArea {
    Q_OBJECT

public:
    explicit DesignedWindow(QWidget* parent = nullptr);
    ~DesignedWindow() override;

    // The widget that the controls are children of.
    QWidget* clientArea() const { return client_; }

    // Outer position and size, frame and title bar included, and the designed client size. The
    // client area is fitted so that the frame has the outer size: before the window is shown,
    // where the window system tells the frame beforehand (asked for here, so that the answer
    // comes while the controls are built), so that it opens at that size and paints once; else, at
    // the client size, once the window manager has framed it. A window manager whose frame is
    // thicker than the design allowed for would leave the controls less than the designed client
    // size: there the outer size grows just enough to hold it, as far as the screen reaches from
    // the designed position (FrameForClient). Where the frame does not fit the available area of
    // its screen, it is moved and then shrunk just enough to fit (FitIntoArea), and the scroll bars
    // show the rest.
    void setDesignedBounds(int left, int top, int width, int height, QSize clientSize);

    // The area that the visible controls of the client area cover, from its top-left corner.
    // The scroll bars appear when the client area is smaller.
    QSize scrollRange() const;

    // Shows the window fitted to its frame, where the frame is known before it is shown.
    void setVisible(bool visible) override;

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
    // The client size that puts the window in a frame of `frame` where the fit wants it on
    // `screen` at `scale` device pixels to the pixel, and that frame's place, in frame_.
    QSize fitInto(const QMargins& frame, const QScreen* screen, qreal scale);
    void fitToScreen(const QScreen* screen);
    void settle();

    QWidget* client_;
    QRect designedFrame_;
    QSize designedClient_;
    QRect frame_;
    bool framePending_ = false;
    // Asked for the frame when the bounds were set, answered when the window is first shown.
    std::unique_ptr<FrameQuestion> frameQuestion_;
    // Made for the first paint when the window is first shown, until it has settled.
    std::unique_ptr<BackingStorePages> backingStorePages_;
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
