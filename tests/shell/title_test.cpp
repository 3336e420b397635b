// The application title, formed from the executable's file name.
#include "shell_test_main.h"
#include "title.h"

using namespace Qt::StringLiterals;

class TitleTest : public QObject {
    Q_OBJECT

private slots:
    void fromFileName_data();
    void fromFileName();
};

void TitleTest::fromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The name is what follows the last separator, cut at its first full stop. Its first character
    // stays as it is and the rest goes to lower case, so ENTRY.EXE gives Entry.
    QTest::newRow("upper case") << u"C:\\Games\\ENTRY.EXE"_s << u"Entry"_s;
    QTest::newRow("first full stop cuts") << u"C:\\Entry.new.exe"_s << u"Entry"_s;
    QTest::newRow("first letter kept") << u"/usr/bin/eNTRY.exe"_s << u"entry"_s;
    QTest::newRow("no full stop") << u"/usr/bin/PassPORT"_s << u"Passport"_s;
    QTest::newRow("cyrillic") << u"/opt/ПАСПОРТ.EXE"_s << u"Паспорт"_s;
    QTest::newRow("cyrillic first letter kept") << u"/opt/пАСПОРТ"_s << u"паспорт"_s;
    QTest::newRow("digits and signs") << u"/opt/X-2000_RUN.bin"_s << u"X-2000_run"_s;
    // Both kinds of separator stand in one path; only MIX.exe is left after the last, so the full
    // stops in A.B and C.D cut nothing.
    QTest::newRow("last separator wins") << u"C:\\A.B/C.D\\MIX.exe"_s << u"Mix"_s;
    QTest::newRow("dot in a directory") << u"/opt/v1.2/APP"_s << u"App"_s;
    QTest::newRow("bare name") << u"ENTRY.EXE"_s << u"Entry"_s;
    QTest::newRow("name starts with a full stop") << u"/opt/.hidden"_s << u""_s;
    // U+1D400 takes two UTF-16 units in a QString: both must come through as the first character,
    // while BC becomes bc.
    QTest::newRow("first character outside the BMP")
        << u"/opt/\U0001D400BC.exe"_s << u"\U0001D400bc"_s;
}

void TitleTest::fromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(shell::ApplicationTitle(path), title);
}

SHELL_TEST_MAIN(TitleTest)
#include "title_test.moc"
