#include "app/form.h"

#include <QApplication>
#include <QWindow>

namespace shell {

TForm::TForm(QWidget* parent) : QScrollArea(parent), client_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    for (QWidget* w : {static_cast<QWidget*>(this), viewport(), client_}) {
        w->setBackgroundRole(QPalette::Button);
        w->setAutoFillBackground(true);
    }
    client_->installEventFilter(this);
    setWidget(client_);
}

void TForm::setDesignedBounds(int left, int top, int width, int height, QSize clientSize)
{
    designedFrame_ = QRect(left, top, width, height);
    framePending_ = true;
    // A top-level widget's position is that of its frame; its size is that of the client area.
    move(left, top);
    resize(clientSize);
}

QSize TForm::scrollRange() const
{
    QSize range(0, 0);
    for (const QObject* child : client_->children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (!control || control->isWindow() || control->isHidden())
            continue;
        const QRect g = control->geometry();
        range = range.expandedTo(QSize(g.x() + g.width(), g.y() + g.height()));
    }
    return range;
}

bool TForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // QScrollArea recomputes its scroll bars from the client's new minimum size.
        updateRange();
        break;
    case QEvent::Show:
        updateRange();
        if (QWindow* window = windowHandle())
            window->installEventFilter(this);
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && framePending_ && windowHandle()->isExposed())
            fitFrame();
    } else if (watched == client_) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (event->type() == QEvent::ChildAdded && child->isWidgetType())
                child->installEventFilter(this);
            scheduleRangeUpdate();
        }
    } else {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            scheduleRangeUpdate();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TForm::scheduleRangeUpdate()
{
    // Posted layout requests are merged, so a form that builds a hundred controls computes its
    // range once.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void TForm::updateRange()
{
    client_->setMinimumSize(scrollRange());
}

void TForm::fitFrame()
{
    // The frame is known once the window manager has put the window into it and the window is
    // on screen. A window opened maximised or minimised keeps the size the window manager gave.
    framePending_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QMargins frame = windowHandle()->frameMargins();
    const QSize client(designedFrame_.width() - frame.left() - frame.right(),
                       designedFrame_.height() - frame.top() - frame.bottom());
    if (client.isValid() && client != size())
        resize(client);
    if (frameGeometry().topLeft() != designedFrame_.topLeft())
        move(designedFrame_.topLeft());
}

} // namespace shell
