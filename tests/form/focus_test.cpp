// The Tab sequences of every page and state, and the page switch by Ctrl+Tab.
#include "form_fixture.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using formtest::FormFixture;

namespace {

// These stops of page 1 are the same in every row of the sequence test. The radio buttons and
// addsub are appended by the rows, since a radio button is a stop only once it has been chosen.
const QStringList kPage1 = {u"Title"_s,      u"descr1"_s,   u"descr2"_s,  u"techno"_s,
                            u"pubaddress"_s, u"pubemail"_s, u"pubphone"_s};
const QStringList kIndividual = {u"indf"_s, u"indi"_s, u"indc"_s};
// The stops are in focus order, which does not follow the numbers in the names: c3f is followed by
// c5f, and c2f comes after c5c. The comparison depends on the order, so sorting this list would
// break the collective rows.
const QStringList kCollective = {u"colname"_s, u"coldescr"_s, u"c1f"_s, u"c1i"_s, u"c1c"_s,
                                 u"c3f"_s,     u"c5f"_s,      u"c3i"_s, u"c5i"_s, u"c3c"_s,
                                 u"c5c"_s,     u"c2f"_s,      u"c2i"_s, u"c2c"_s, u"c4f"_s,
                                 u"c4i"_s,     u"c4c"_s,      u"c6f"_s, u"c6i"_s, u"c6c"_s};
const QStringList kPage3 = {u"tchindex"_s,   u"tchf"_s,     u"tchi"_s,     u"tcho"_s,
                            u"tchaddress"_s, u"tchphone"_s, u"tchemail"_s, u"tchjob"_s};
const QStringList kPage4 = {u"schname"_s,    u"schdir"_s,   u"schindex"_s,
                            u"schaddress"_s, u"schphone"_s, u"schemail"_s};

// The window's whole sequence around the given page's stops.
QStringList Cycle(const QStringList& page)
{
    // The tab strip stands at both ends, so a walk passes only if the focus comes back to where it
    // began. Page 4 has six stops, which makes ten names here and nine key presses in the walk.
    return QStringList{u"PageControl1"_s} + page +
           QStringList{u"ID"_s, u"Button1"_s, u"PageControl1"_s};
}

// The list is taken by value, so reversing it in place leaves the caller's list intact for the
// other direction. A cycle begins and ends with the strip, so its reverse is also a walk that
// starts there.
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
    // isHidden() reports the panel's own hidden flag. It stays false for a panel that merely lies
    // on a page not in front, as both do here while page 1 is current.
    QVERIFY(!Named<QFrame>(fixture.form(), "Panel1")->isHidden());
    QVERIFY(!Named<QFrame>(fixture.form(), "Panel2")->isHidden());
}

void FocusTest::sequence_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("choice"); // the radio button chosen first, if any
    QTest::addColumn<QStringList>("expected");

    // An empty choice means that nothing is clicked. No radio button is expected among the stops
    // then, and the walk goes from pubphone straight to addsub.
    QTest::newRow("page 1, no section")
        << 0 << QString() << Cycle(kPage1 + QStringList{u"addsub"_s});
    QTest::newRow("page 1, section 5")
        << 0 << "rsub5" << Cycle(kPage1 + QStringList{u"rsub5"_s, u"addsub"_s});
    QTest::newRow("page 1, section 1")
        << 0 << "rsub1" << Cycle(kPage1 + QStringList{u"rsub1"_s, u"addsub"_s});
    QTest::newRow("page 1, section 7")
        << 0 << "rsub7" << Cycle(kPage1 + QStringList{u"rsub7"_s, u"addsub"_s});
    // With neither kind chosen both panels take part, the individual one first. Choosing a kind
    // adds its radio button in front and drops the other panel's stops.
    QTest::newRow("page 2, neither kind") << 1 << QString() << Cycle(kIndividual + kCollective);
    QTest::newRow("page 2, individual")
        << 1 << "rind" << Cycle(QStringList{u"rind"_s} + kIndividual);
    QTest::newRow("page 2, collective")
        << 1 << "rcol" << Cycle(QStringList{u"rcol"_s} + kCollective);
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
    // The page is switched first, so that the mouse click reaches a button that is on screen.
    if (!choice.isEmpty())
        fixture.click(*form.findChild<QAbstractButton*>(choice));

    for (const bool forward : {true, false}) {
        // Both directions start afresh from the strip, because the click above may have left the
        // focus on the radio button.
        fixture.focusTabStrip();
        QStringList walked{fixture.focusName()};
        // The start is already recorded, so counting from 1 gives one press less than there are
        // names and both lists end up equally long.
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

    // Pages count from 0 to 3, so next from 3 gives 0 and previous from 0 gives 3. A switch made
    // on the strip keeps the focus on the strip, while one made inside a page goes to the new
    // page's first stop.
    QTest::newRow("strip, next") << 0 << "PageControl1" << true << 1 << "PageControl1";
    QTest::newRow("strip, next wraps") << 3 << "PageControl1" << true << 0 << "PageControl1";
    QTest::newRow("strip, previous wraps") << 0 << "PageControl1" << false << 3 << "PageControl1";
    QTest::newRow("strip, previous") << 2 << "PageControl1" << false << 1 << "PageControl1";
    QTest::newRow("control, next wraps") << 3 << "schemail" << true << 0 << "Title";
    QTest::newRow("control, previous wraps") << 0 << "Title" << false << 3 << "schname";
    QTest::newRow("memo, next") << 0 << "descr2" << true << 1 << "indf";
    QTest::newRow("page 2, next") << 1 << "c4c" << true << 2 << "tchindex";
    // No kind is chosen in this test, so page 2 begins with indf, whichever direction it is
    // entered from.
    QTest::newRow("page 3, previous") << 2 << "tchjob" << false << 1 << "indf";
    // ID and Button1 lie outside the pages. Ctrl+Tab there must leave both the page and the focus
    // as they were.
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
    // The identifier gets a value so that the last check can show that the key press neither
    // cleared nor changed it, even in the row where ID itself has the focus.
    Named<QLineEdit>(form, "ID")->setText(QStringLiteral("550000"));

    // Backwards is sent here as Tab with Ctrl and Shift. The next test sends it as Backtab, so
    // both forms of the key are covered.
    fixture.press(Qt::Key_Tab,
                  forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), expectedPage);
    QCOMPARE(fixture.focusName(), expectedFocus);
    QCOMPARE(Named<QLineEdit>(form, "ID")->text(), QStringLiteral("550000"));
}

// Qt's stacked pages remember the control that last had the focus and give it back when the page
// returns. Leaving page 4 from schphone sets up that memory, and coming back must still land on
// schname.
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

// A memo can take Tab as text, so the content is compared after Ctrl+Tab and again after a plain
// Tab. The first switches to page 2, which is why page 1 is put in front again before the second.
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
    // The selection is cleared before leaving, so a selection found later can only come from
    // returning by the keyboard. The texts are not empty, because an empty text would equal an
    // empty selection and prove nothing.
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
