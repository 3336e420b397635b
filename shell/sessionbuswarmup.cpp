#include "sessionbuswarmup.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QThread>
#include <cstdlib>
#include <string_view>

namespace shell {

namespace {

void Connect()
{
    // Qt keeps the session's connection for the process: the bridge takes this one.
    QDBusConnection::sessionBus();
}

bool Empty(const char* variable)
{
    return !variable || !*variable;
}

} // namespace

bool PlatformWillBeXcb(const char* platform, const char* display, const char* waylandDisplay)
{
    if (!Empty(platform))
        return std::string_view(platform).starts_with("xcb");
    return !Empty(display) && Empty(waylandDisplay);
}

SessionBusWarmUp SessionBusWarmUp::BeforeApplication()
{
    if (!PlatformWillBeXcb(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                           std::getenv("WAYLAND_DISPLAY")))
        return {};
    // Qt takes the first thread that asks which thread it runs on for the main thread: the GUI
    // thread asks before the connection's thread can.
    QThread::currentThread();
    return SessionBusWarmUp(BesideThread(&Connect));
}

SessionBusWarmUp SessionBusWarmUp::WithApplication()
{
    // The platform whose bridge connects to the bus at the first control.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return SessionBusWarmUp(BesideThread(&Connect));
}

} // namespace shell
