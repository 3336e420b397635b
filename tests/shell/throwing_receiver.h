// An object whose event handler fails, as the save command does when the file cannot be written.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

class ThrowingReceiver : public QObject {
public:
    explicit ThrowingReceiver(std::function<void()> fail) : fail_(std::move(fail)) {}

    // Posts an event to the handler and lets the application's dispatch deliver it.
    void dispatch()
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(this);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            fail_();
        return QObject::event(e);
    }

private:
    std::function<void()> fail_;
};
