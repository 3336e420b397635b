/*
 * Holds an action through up to two event waits, the widget's show and its native window's expose,
 * then queues it on the event loop. The watcher filters one object at a time and leaves it before
 * moving on, so the action is queued once. As the widget's child, it dies with it, dropping even a
 * queued action.
 */
#include "shell/whenshown.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace shell {

namespace {

// Watches the widget until it is shown, then its window until that is exposed.
class ShownWatcher : public QObject {
public:
    ShownWatcher(QWidget& window, std::function<void()> action)
        : QObject(&window), window_(&window), action_(std::move(action))
    {
        if (window.isVisible() && window.windowHandle())
            watchWindow();
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            watchWindow();
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
                   window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            run();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchWindow()
    {
        QWindow* handle = window_->windowHandle();
        // An exposed window may send no further expose event, so waiting for one could last
        // forever.
        if (handle && handle->isExposed())
            run();
        else if (handle)
            handle->installEventFilter(this);
    }

    // Queued, so that the window paints itself before the action runs.
    void run()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The action may destroy the window and this watcher with it, so it runs from a
                // local, after the last use of a member.
                const std::function<void()> action = std::move(action_);
                deleteLater();
                action();
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> window_;
    std::function<void()> action_;
};

} // namespace

void WhenShown(QWidget& window, std::function<void()> action)
{
    new ShownWatcher(window, std::move(action));
}

} // namespace shell
