// The authorship switch: the kind chosen shows its panel and hides the other, clearing nothing.
#include "form_fixture.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using formtest::FormFixture;

// Each test builds its own form and turns to the second page, where the two radio buttons and
// their panels are.
class SwitchTest : public QObject {
    Q_OBJECT

private slots:
    // A row gives the buttons to click in order, then the state expected after the last click.
    void transitions_data();
    void transitions();
    void clickOnTheCheckedButtonRunsNoHandler();
    void keyboardChoiceSwitchesToo();
};

void SwitchTest::transitions_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("rind");
    QTest::addColumn<bool>("rcol");
    QTest::addColumn<bool>("panel1");
    QTest::addColumn<bool>("panel2");

    // With no click neither kind is chosen and both panels show. This is the only row where the
    // panels are not opposites.
    QTest::newRow("start") << QStringList{} << false << false << true << true;
    QTest::newRow("start to individual")
        << QStringList{u"rind"_s} << true << false << true << false;
    QTest::newRow("start to collective")
        << QStringList{u"rcol"_s} << false << true << false << true;
    // Traced: "rind" leaves Panel1 alone on show, then "rcol" hides it and brings Panel2 back,
    // which gives false, true, false, true.
    QTest::newRow("individual to collective")
        << QStringList{u"rind"_s, u"rcol"_s} << false << true << false << true;
    QTest::newRow("collective to individual")
        << QStringList{u"rcol"_s, u"rind"_s} << true << false << true << false;
    // A second click on the same button must leave the state that the first one made, not toggle
    // it.
    QTest::newRow("individual again")
        << QStringList{u"rind"_s, u"rind"_s} << true << false << true << false;
    QTest::newRow("collective again")
        << QStringList{u"rcol"_s, u"rcol"_s} << false << true << false << true;
}

void SwitchTest::transitions()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, rind);
    QFETCH(bool, rcol);
    QFETCH(bool, panel1);
    QFETCH(bool, panel2);

    FormFixture fixture;
    TForm1& form = fixture.form();
    // isVisible() is true only if every ancestor is visible too, so the panels' page must be the
    // one shown or the checks below would fail for any choice.
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    // Texts are set for both kinds of author, so whichever panel gets hidden has something to
    // lose. The second line of "coldescr" shows that line breaks survive as well.
    Named<QLineEdit>(form, "indf")->setText(QStringLiteral("Иванов"));
    Named<QLineEdit>(form, "colname")->setText(QStringLiteral("Юные техники"));
    Named<QPlainTextEdit>(form, "coldescr")->setPlainText(QStringLiteral("Кружок\nмоделирования"));
    // The places are taken before the first click: hiding one panel must not make the other move
    // or grow into the gap.
    const QRect panel1Place = Named<QFrame>(form, "Panel1")->geometry();
    const QRect panel2Place = Named<QFrame>(form, "Panel2")->geometry();

    // The list is empty in the "start" row, so the checks below then see the form as it opened.
    for (const QString& name : clicks) {
        auto* button = form.findChild<QAbstractButton*>(name);
        fixture.click(*button);
        // Checked after each click, as the choice must keep the focus on its button although
        // panels appear and vanish. A failing QCOMPARE returns from the whole test.
        QCOMPARE(fixture.focusName(), name);
    }

    QCOMPARE(Named<QRadioButton>(form, "rind")->isChecked(), rind);
    QCOMPARE(Named<QRadioButton>(form, "rcol")->isChecked(), rcol);
    QCOMPARE(Named<QFrame>(form, "Panel1")->isVisible(), panel1);
    QCOMPARE(Named<QFrame>(form, "Panel2")->isVisible(), panel2);
    QCOMPARE(Named<QFrame>(form, "Panel1")->geometry(), panel1Place);
    QCOMPARE(Named<QFrame>(form, "Panel2")->geometry(), panel2Place);
    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), 1);
    QCOMPARE(Named<QLineEdit>(form, "indf")->text(), QStringLiteral("Иванов"));
    QCOMPARE(Named<QLineEdit>(form, "colname")->text(), QStringLiteral("Юные техники"));
    QCOMPARE(Named<QPlainTextEdit>(form, "coldescr")->toPlainText(),
             QStringLiteral("Кружок\nмоделирования"));
}

void SwitchTest::clickOnTheCheckedButtonRunsNoHandler()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    // The order matters little: in the second round "rcol" is unchecked at first, since "rind" was
    // chosen in the round before, so its first click is again a real change.
    for (QAbstractButton* button :
         {Named<QAbstractButton>(form, "rind"), Named<QAbstractButton>(form, "rcol")}) {
        // This click changes the choice, so the handler runs and hides one panel.
        fixture.click(*button);
        // Both panels shown: a handler that ran again would hide one of them.
        Named<QFrame>(form, "Panel1")->show();
        Named<QFrame>(form, "Panel2")->show();
        // The button is already checked, so this click changes nothing, and both panels must stay
        // as they were just set by hand.
        fixture.click(*button);
        QVERIFY(button->isChecked());
        QVERIFY(Named<QFrame>(form, "Panel1")->isVisible());
        QVERIFY(Named<QFrame>(form, "Panel2")->isVisible());
    }
}

void SwitchTest::keyboardChoiceSwitchesToo()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    fixture.click(*Named<QRadioButton>(form, "rind"));
    // In a group of radio buttons an arrow key moves the focus to the neighbour and checks it, so
    // the switch has to follow the change of choice and not the mouse click.
    fixture.press(Qt::Key_Right);
    QVERIFY(Named<QRadioButton>(form, "rcol")->isChecked());
    QCOMPARE(fixture.focusName(), QStringLiteral("rcol"));
    // isHidden() asks for the panel's own flag: it is true only if the panel itself was hidden,
    // not if just its page is out of sight.
    QVERIFY(Named<QFrame>(form, "Panel1")->isHidden());
    QVERIFY(Named<QFrame>(form, "Panel2")->isVisible());
    // Tab must pass over the hidden panel and land in the one that the key press has just shown.
    fixture.press(Qt::Key_Tab);
    QCOMPARE(fixture.focusName(), QStringLiteral("colname"));
}

QTEST_MAIN(SwitchTest)
#include "switch_test.moc"
