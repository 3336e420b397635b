// The Tab sequences of every page and state, and the page switch by Ctrl+Tab.
#include "form_fixture.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using formtest::FormFixture;

namespace {

const QStringList kPage1 = {"Title",      "descr1",   "descr2",  "techno",
                            "pubaddress", "pubemail", "pubphone"};
const QStringList kIndividual = {"indf", "indi", "indc"};
const QStringList kCollective = {"colname", "coldescr", "c1f", "c1i", "c1c", "c3f", "c5f",
                                 "c3i",     "c5i",      "c3c", "c5c", "c2f", "c2i", "c2c",
                                 "c4f",     "c4i",      "c4c", "c6f", "c6i", "c6c"};
const QStringList kPage3 = {"tchindex",   "tchf",     "tchi",     "tcho",
                            "tchaddress", "tchphone", "tchemail", "tchjob"};
const QStringList kPage4 = {"schname", "schdir", "schindex", "schaddress", "schphone", "schemail"};

// The window's whole sequence around the given page's stops.
QStringList Cycle(const QStringList& page)
{
    return QStringList{"PageControl1"} + page + QStringList{"ID", "Button1", "PageControl1"};
}

QStringList Reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

class FocusTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheTabStrip();
    void sequence_data();
    void sequence();
    void pageSwitch_data();
    void pageSwitch();
    void pageSwitchGoesToTheFirstStopNotTheLastUsed();
    void ctrlTabInAMemoInsertsNothing();
    void tabSelectsAnEditBoxsText();
};

void FocusTest::startsOnTheTabStrip()
{
    FormFixture fixture;
    QCOMPARE(Named<QTabWidget>(fixture.form(), "PageControl1")->currentIndex(), 0);
    QCOMPARE(fixture.focusName(), QStringLiteral("PageControl1"));
    QVERIFY(!Named<QFrame>(fixture.form(), "Panel1")->isHidden());
    QVERIFY(!Named<QFrame>(fixture.form(), "Panel2")->isHidden());
}

void FocusTest::sequence_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("choice"); // the radio button chosen first, if any
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("page 1, no section") << 0 << QString() << Cycle(kPage1 + QStringList{"addsub"});
    QTest::newRow("page 1, section 5")
        << 0 << "rsub5" << Cycle(kPage1 + QStringList{"rsub5", "addsub"});
    QTest::newRow("page 1, section 1")
        << 0 << "rsub1" << Cycle(kPage1 + QStringList{"rsub1", "addsub"});
    QTest::newRow("page 1, section 7")
        << 0 << "rsub7" << Cycle(kPage1 + QStringList{"rsub7", "addsub"});
    QTest::newRow("page 2, neither kind") << 1 << QString() << Cycle(kIndividual + kCollective);
    QTest::newRow("page 2, individual") << 1 << "rind" << Cycle(QStringList{"rind"} + kIndividual);
    QTest::newRow("page 2, collective") << 1 << "rcol" << Cycle(QStringList{"rcol"} + kCollective);
    QTest::newRow("page 3") << 2 << QString() << Cycle(kPage3);
    QTest::newRow("page 4") << 3 << QString() << Cycle(kPage4);
}

void FocusTest::sequence()
{
    QFETCH(int, page);
    QFETCH(QString, choice);
    QFETCH(QStringList, expected);

    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    if (!choice.isEmpty())
        fixture.click(*form.findChild<QAbstractButton*>(choice));

    for (const bool forward : {true, false}) {
        fixture.focusTabStrip();
        QStringList walked{fixture.focusName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            fixture.press(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                          forward ? Qt::NoModifier : Qt::ShiftModifier);
            walked << fixture.focusName();
        }
        QCOMPARE(walked, forward ? expected : Reversed(expected));
    }
}

void FocusTest::pageSwitch_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus"); // "PageControl1" for the tab strip
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<QString>("expectedFocus");

    QTest::newRow("strip, next") << 0 << "PageControl1" << true << 1 << "PageControl1";
    QTest::newRow("strip, next wraps") << 3 << "PageControl1" << true << 0 << "PageControl1";
    QTest::newRow("strip, previous wraps") << 0 << "PageControl1" << false << 3 << "PageControl1";
    QTest::newRow("strip, previous") << 2 << "PageControl1" << false << 1 << "PageControl1";
    QTest::newRow("control, next wraps") << 3 << "schemail" << true << 0 << "Title";
    QTest::newRow("control, previous wraps") << 0 << "Title" << false << 3 << "schname";
    QTest::newRow("memo, next") << 0 << "descr2" << true << 1 << "indf";
    QTest::newRow("page 2, next") << 1 << "c4c" << true << 2 << "tchindex";
    QTest::newRow("page 3, previous") << 2 << "tchjob" << false << 1 << "indf";
    QTest::newRow("identifier: no switch") << 0 << "ID" << true << 0 << "ID";
    QTest::newRow("button: no switch") << 2 << "Button1" << false << 2 << "Button1";
}

void FocusTest::pageSwitch()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(bool, forward);
    QFETCH(int, expectedPage);
    QFETCH(QString, expectedFocus);

    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    if (focus == QLatin1String("PageControl1"))
        fixture.focusTabStrip();
    else
        form.findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    Named<QLineEdit>(form, "ID")->setText(QStringLiteral("550000"));

    fixture.press(Qt::Key_Tab,
                  forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), expectedPage);
    QCOMPARE(fixture.focusName(), expectedFocus);
    QCOMPARE(Named<QLineEdit>(form, "ID")->text(), QStringLiteral("550000"));
}

void FocusTest::pageSwitchGoesToTheFirstStopNotTheLastUsed()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(3);
    Named<QLineEdit>(form, "schphone")->setFocus(Qt::TabFocusReason);
    fixture.press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(fixture.focusName(), QStringLiteral("Title"));
    Named<QLineEdit>(form, "pubemail")->setFocus(Qt::TabFocusReason);
    fixture.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), 3);
    QCOMPARE(fixture.focusName(), QStringLiteral("schname"));
}

void FocusTest::ctrlTabInAMemoInsertsNothing()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QPlainTextEdit>(form, "descr1")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Named<QPlainTextEdit>(form, "descr1"), QStringLiteral("abc"));
    fixture.press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Named<QPlainTextEdit>(form, "descr1")->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(fixture.focusName(), QStringLiteral("indf"));

    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(0);
    Named<QPlainTextEdit>(form, "descr1")->setFocus(Qt::TabFocusReason);
    fixture.press(Qt::Key_Tab);
    QCOMPARE(Named<QPlainTextEdit>(form, "descr1")->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(fixture.focusName(), QStringLiteral("descr2"));
}

void FocusTest::tabSelectsAnEditBoxsText()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QLineEdit>(form, "Title")->setText(QStringLiteral("Модель мельницы"));
    Named<QLineEdit>(form, "pubaddress")->setText(QStringLiteral("ул. Ленина, 1"));
    Named<QLineEdit>(form, "Title")->setFocus(Qt::MouseFocusReason);
    Named<QLineEdit>(form, "Title")->deselect();

    fixture.press(Qt::Key_Tab); // descr1
    fixture.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Named<QLineEdit>(form, "Title")->selectedText(),
             Named<QLineEdit>(form, "Title")->text());

    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(0);
    Named<QLineEdit>(form, "pubaddress")->setFocus(Qt::MouseFocusReason);
    Named<QLineEdit>(form, "pubaddress")->deselect();
    fixture.press(Qt::Key_Tab);
    fixture.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Named<QLineEdit>(form, "pubaddress")->selectedText(),
             Named<QLineEdit>(form, "pubaddress")->text());
}

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
