#include "sessionbuswarmup.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <system_error>

namespace shell {

SessionBusWarmUp::SessionBusWarmUp()
{
    // The platform whose bridge connects to the bus at the first control.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    try {
        // Qt keeps the session's connection for the process: the bridge takes this one.
        thread_ = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
    }
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace shell
