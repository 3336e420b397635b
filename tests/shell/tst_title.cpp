// The application title, formed from the executable's file name.
#include "app/application.h"
#include "app/title.h"
#include "box_recorder.h"
#include "shell_test_main.h"

#include <QEvent>
#include <stdexcept>

class TitleTest : public QObject {
    Q_OBJECT

private slots:
    void fromFileName_data();
    void fromFileName();
    void captionsTheErrorReport();
};

void TitleTest::fromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The columns hold QString, which Qt Test makes from these narrow literals by reading them as
    // UTF-8; the Cyrillic rows depend on that.
    QTest::newRow("upper case") << "C:\\Games\\ENTRY.EXE"
                                << "Entry";
    QTest::newRow("first full stop cuts") << "C:\\Entry.new.exe"
                                          << "Entry";
    QTest::newRow("first letter kept") << "/usr/bin/eNTRY.exe"
                                       << "entry";
    QTest::newRow("no full stop") << "/usr/bin/PassPORT"
                                  << "Passport";
    QTest::newRow("cyrillic") << "/opt/ПАСПОРТ.EXE"
                              << "Паспорт";
    QTest::newRow("cyrillic first letter kept") << "/opt/пАСПОРТ"
                                                << "паспорт";
    QTest::newRow("digits and signs") << "/opt/X-2000_RUN.bin"
                                      << "X-2000_run";
    QTest::newRow("last separator wins") << "C:\\A.B/C.D\\MIX.exe"
                                         << "Mix";
    QTest::newRow("dot in a directory") << "/opt/v1.2/APP"
                                        << "App";
    QTest::newRow("bare name") << "ENTRY.EXE"
                               << "Entry";
    // The first full stop is also the first character, so nothing stands before it and the title
    // is empty.
    QTest::newRow("name starts with a full stop") << "/opt/.hidden"
                                                  << "";
    QTest::newRow("first character outside the BMP") << "/opt/\U0001D400BC.exe"
                                                     << "\U0001D400bc";
}

void TitleTest::fromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(shell::ApplicationTitle(path), title);
}

// The test runs twice: as built and as a copy under another name (CTest passes the title that
// the running copy must have).
void TitleTest::captionsTheErrorReport()
{
    const QString expected = qEnvironmentVariable("EXPECTED_TITLE");
    // Run by hand there is no title to compare with, so the test is skipped instead of failing.
    if (expected.isEmpty())
        QSKIP("EXPECTED_TITLE is not set; CTest sets it for each copy of this test");
    QCOMPARE(shell::TApplication::instance()->title(), expected);

    // Throws on QEvent::User alone; other events go on to QObject::event, so nothing else
    // delivered to the object can add a box.
    class Thrower : public QObject {
    public:
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw std::runtime_error("Disk full");
            return QObject::event(e);
        }
    } thrower;
    // Made before the event is sent, so that it is in place when the handler throws.
    BoxRecorder recorder;
    QEvent event(QEvent::User);
    // sendEvent delivers before it returns, so the box can be checked at once. An exception that
    // escaped the dispatch would leave this method before the checks. The event may live on the
    // stack because sendEvent, unlike postEvent, takes no ownership.
    QCoreApplication::sendEvent(&thrower, &event);

    // A failed QCOMPARE returns from the method, so boxes[0] is not read when the list is empty.
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].caption, expected);
    // The exception says "Disk full"; the report is expected to end it with a full stop.
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("Disk full."));
}

SHELL_TEST_MAIN(TitleTest)
#include "tst_title.moc"
