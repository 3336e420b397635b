#include "sessionbuswarmup.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace shell {

SessionBusWarmUp::SessionBusWarmUp()
{
    // The platform whose bridge connects to the bus at the first control.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Qt keeps the session's connection for the process: the bridge takes this one.
    thread_ = BesideThread([] { QDBusConnection::sessionBus(); });
}

} // namespace shell
