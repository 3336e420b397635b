// TApplication: the application object. It forms the program's title once, carries the program's
// icon, and reports an error that escapes an event handler instead of letting it end the program.
#pragma once

#include "sessionbuswarmup.h"

#include <QApplication>
#include <QString>
#include <exception>

namespace shell {

class TApplication : public QApplication {
    Q_OBJECT

public:
    // Takes over `sessionBus`, a connection to the session's bus started before this object,
    // or where none was started, starts one itself.
    TApplication(int& argc, char** argv, SessionBusWarmUp sessionBus = {});

    static TApplication* instance()
    {
        return static_cast<TApplication*>(QCoreApplication::instance());
    }

    // Formed from the executable's file name. It captions the report of an escaped error; it is
    // not Qt's application display name, which Qt would append to every window title.
    const QString& title() const { return title_; }

    // Dispatches every event; an exception that leaves the handler is reported, and the event
    // loop goes on with the next event.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error's message in an error box captioned with the title.
    void ReportUnhandledError(const std::exception_ptr& error);

private:
    QString title_;
    // Ended before the application object is.
    SessionBusWarmUp sessionBus_;
};

} // namespace shell
