// TForm: a top-level window in the manner of the original toolkit's forms. It is placed by its
// outer frame, lays its controls out at absolute positions on a client area of a designed size,
// and scrolls that area when the window is smaller (AutoScroll).
#pragma once

#include <QScrollArea>

namespace shell {

class TForm : public QScrollArea {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The widget that the controls are children of.
    QWidget* clientArea() const { return client_; }

    // Outer position and size, frame and title bar included, and the designed client size.
    void setDesignedBounds(int left, int top, int width, int height, QSize clientSize);

private:
    QWidget* client_;
};

} // namespace shell
