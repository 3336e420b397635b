// TForm: a top-level window laid out as designed. It is placed by its outer frame, lays its
// controls out at absolute positions on a client area of a designed size, and scrolls that area
// when the window is smaller than the controls (AutoScroll).
#pragma once

#include <QRect>
#include <QScrollArea>

namespace shell {

class TForm : public QScrollArea {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The widget that the controls are children of.
    QWidget* clientArea() const { return client_; }

    // Outer position and size, frame and title bar included, and the designed client size. The
    // window opens with the client size; once the window manager has framed it, the client area
    // is fitted so that the frame has the outer size.
    void setDesignedBounds(int left, int top, int width, int height, QSize clientSize);

    // The area that the visible controls of the client area cover, from its top-left corner.
    // The scroll bars appear when the client area is smaller.
    QSize scrollRange() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRangeUpdate();
    void updateRange();
    void fitFrame();

    QWidget* client_;
    QRect designedFrame_;
    bool framePending_ = false;
};

} // namespace shell
