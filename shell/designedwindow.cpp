#include "shell/designedwindow.h"

#include "backingstorepages.h"
#include "frameextents.h"
#include "frontend/windowfit.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace shell {

namespace {

frontend::Rect ToRect(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QRect ToQRect(const frontend::Rect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

} // namespace

QRect FitIntoArea(const QRect& frame, const QRect& area)
{
    return ToQRect(frontend::FitIntoArea(ToRect(frame), ToRect(area)));
}

QRect FrameForClient(const QRect& frame, const QSize& clientFrame, const QRect& area)
{
    return ToQRect(frontend::FrameForClient(ToRect(frame), clientFrame.width(),
                                            clientFrame.height(), ToRect(area)));
}

DesignedWindow::DesignedWindow(QWidget* parent) : QScrollArea(parent), client_(new QWidget)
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

void DesignedWindow::setDesignedBounds(int left, int top, int width, int height, QSize clientSize)
{
    designedFrame_ = QRect(left, top, width, height);
    designedClient_ = clientSize;
    framePending_ = true;
    // The window opens on the screen that holds the middle of its frame.
    const QScreen* screen = QGuiApplication::screenAt(designedFrame_.center());
    fitToScreen(screen ? screen : QGuiApplication::primaryScreen());
    // Asked now, so that the window manager answers while the controls are built.
    if (!isVisible())
        frameQuestion_ = std::make_unique<FrameQuestion>(*this);
}

DesignedWindow::~DesignedWindow() = default;

void DesignedWindow::fitToScreen(const QScreen* screen)
{
    frame_ = screen ? FitIntoArea(designedFrame_, screen->availableGeometry()) : designedFrame_;
    // A top-level widget's position is that of its frame; its size is that of the client area.
    // Until the window manager has framed the window, the frame is taken to be as wide as the
    // designed one.
    move(frame_.topLeft());
    resize(designedClient_ - (designedFrame_.size() - frame_.size()));
}

QSize DesignedWindow::scrollRange() const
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

bool DesignedWindow::event(QEvent* event)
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

bool DesignedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            if (framePending_)
                fitFrame();
            else if (!resizePending_)
                settle();
        } else if (event->type() == QEvent::Resize) {
            // The window system has resized the window; the expose that follows paints it.
            resizePending_ = false;
        }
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

void DesignedWindow::scheduleRangeUpdate()
{
    // Posted layout requests are merged, so a form that builds a hundred controls computes its
    // range once.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void DesignedWindow::updateRange()
{
    client_->setMinimumSize(scrollRange());
}

namespace {

constexpr std::chrono::milliseconds kResizeAnswerWait{1000};

} // namespace

QSize DesignedWindow::fitInto(const QMargins& frame, const QScreen* screen, qreal scale)
{
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect wanted = FrameForClient(designedFrame_, designedClient_ + margins, area);
    frame_ = FitIntoArea(wanted, area);
    QSize client = frame_.size() - margins;
    // At a fractional scale Qt rounds each margin to whole pixels of its own, so a frame pressed
    // against the screen's edge could come out one device pixel beyond it. One pixel less keeps
    // it inside; a frame that fits as designed, or grown for a thick frame, keeps its size.
    if (scale != std::floor(scale)) {
        if (frame_.width() != wanted.width() || frame_.x() != wanted.x() ||
            wanted.right() == area.right())
            client.rwidth() -= 1;
        if (frame_.height() != wanted.height() || frame_.y() != wanted.y() ||
            wanted.bottom() == area.bottom())
            client.rheight() -= 1;
    }
    return client;
}

void DesignedWindow::setVisible(bool visible)
{
    // A window opened maximised or minimised keeps the size the window manager gives.
    if (visible && framePending_ && frameQuestion_ && !isVisible() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        const std::unique_ptr<FrameQuestion> question = std::move(frameQuestion_);
        if (const std::optional<QMargins> frame = question->answer()) {
            const QWindow* window = windowHandle();
            const QSize client = fitInto(*frame, window->screen(), window->devicePixelRatio());
            if (client.isValid())
                resize(client);
            move(frame_.topLeft());
            // At the size it opens at: its first paint keeps the backing store made for it.
            backingStorePages_ = std::make_unique<BackingStorePages>(*this);
        }
    }
    QScrollArea::setVisible(visible);
}

void DesignedWindow::fitFrame()
{
    // The frame is known once the window manager has put the window into it and the window is
    // on screen; where it was known before, the window already has the size it gives.
    framePending_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        settle();
        return;
    }
    // The screen the window manager put the window on, whose work area is known by now.
    const QWindow* window = windowHandle();
    const QSize client =
        fitInto(window->frameMargins(), window->screen(), window->devicePixelRatio());
    if (client.isValid() && client != size()) {
        resize(client);
        resizePending_ = true;
        // Should the window system never answer, the window stands as it is.
        QTimer::singleShot(kResizeAnswerWait, this, [this] {
            resizePending_ = false;
            settle();
        });
    }
    if (frameGeometry().topLeft() != frame_.topLeft())
        move(frame_.topLeft());
    if (!resizePending_)
        settle();
}

void DesignedWindow::settle()
{
    if (settled_)
        return;
    settled_ = true;
    // Queued from an expose, so that it runs once the window has painted what was exposed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            backingStorePages_.reset();
            emit settled();
        },
        Qt::QueuedConnection);
}

} // namespace shell
