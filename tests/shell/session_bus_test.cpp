// Whether the connection to the session's bus starts before the application object: only where
// Qt will show the windows on X11, told from the environment before Qt has chosen its platform.
#include "sessionbuswarmup.h"
#include "shell_test_main.h"

#include <QByteArray>

class SessionBusTest : public QObject {
    Q_OBJECT

private slots:
    void platformWillBeXcb_data();
    void platformWillBeXcb();
    void noConnectionOffX11();
};

void SessionBusTest::platformWillBeXcb_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<bool>("xcb");
    // An empty value stands for a variable that is not set.
    QTest::newRow("X display alone") << QByteArray() << QByteArray(":0") << QByteArray() << true;
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("Wayland display too")
        << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << false;
    QTest::newRow("xcb named") << QByteArray("xcb") << QByteArray(":0") << QByteArray("wayland-0")
                               << true;
    QTest::newRow("xcb with options")
        << QByteArray("xcb:nograb") << QByteArray(":0") << QByteArray() << true;
    QTest::newRow("offscreen named")
        << QByteArray("offscreen") << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("wayland named")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("a list of platforms: Qt may take another")
        << QByteArray("wayland;xcb") << QByteArray(":0") << QByteArray() << false;
}

void SessionBusTest::platformWillBeXcb()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, xcb);
    const auto variable = [](const QByteArray& value) {
        return value.isEmpty() ? nullptr : value.constData();
    };
    QCOMPARE(
        shell::PlatformWillBeXcb(variable(platform), variable(display), variable(waylandDisplay)),
        xcb);
}

// These tests run offscreen, where Qt makes no bridge to screen readers.
void SessionBusTest::noConnectionOffX11()
{
    QVERIFY(!shell::SessionBusWarmUp::BeforeApplication().started());
    QVERIFY(!shell::SessionBusWarmUp::WithApplication().started());
}

SHELL_TEST_MAIN(SessionBusTest)
#include "session_bus_test.moc"
