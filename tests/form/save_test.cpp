// The save button: what it reads, the box it shows, and that it leaves the form as it was.
#include "form_fixture.h"
#include "form_input.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "readform.h"
#include "sample_passports.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using formtest::FormFixture;
using formtest::FormState;
using formtest::State;
using namespace passport;

namespace {

// A complete passport, on page 2 with its individual author's panel shown.
void FillComplete(FormFixture& fixture)
{
    // Every required field is filled, so the check passes and a press of the button reaches the
    // write.
    passport::testing::EnterPassport(fixture.form(), passport::testing::WorkedExample());
    // Page indexes count from 0, so 1 is the second page.
    Named<QTabWidget>(fixture.form(), "PageControl1")->setCurrentIndex(1);
}

// Presses Button1 the way the row names: by mouse, or by a key while it has the focus.
void Press(FormFixture& fixture, const QString& how)
{
    TForm1& form = fixture.form();
    // Rows are told apart by their text, and a row that is neither "click", "space" nor "enter"
    // ends as Key_Return below.
    if (how == QLatin1String("click")) {
        QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
        return;
    }
    // The button is given the focus first, because a key goes to whatever control holds it; a
    // mouse click needs no such step.
    Named<QPushButton>(form, "Button1")->setFocus(Qt::TabFocusReason);
    // Qt has two codes here: Key_Enter is the key on the numeric keypad, Key_Return the main one.
    // Both are tried, as a button may treat them differently from Space.
    fixture.press(how == QLatin1String("space")   ? Qt::Key_Space
                  : how == QLatin1String("enter") ? Qt::Key_Enter
                                                  : Qt::Key_Return);
}

// Both save tests take their rows from here, so a new way of pressing is added once and tried on a
// refused and on a written save.
void AddPressRows()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"click", "space", "enter", "return"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, where there is one, to fill its rows. The tests share no state: each builds its own
// FormFixture.
class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void refusedSaveChangesNothing_data() { AddPressRows(); }
    void refusedSaveChangesNothing();
    void writtenSaveChangesNothing_data() { AddPressRows(); }
    void writtenSaveChangesNothing();
    void enterElsewherePressesNothing_data();
    void enterElsewherePressesNothing();
    void failedWriteEscapesWithoutSuccessBox();
};

void SaveTest::refusedSaveChangesNothing()
{
    QFETCH(QString, how);

    FormFixture fixture;
    TForm1& form = fixture.form();
    // The spaces around the digits and the blank title below show whether a save trims or rewrites
    // what was typed: State must find them as they are.
    Named<QLineEdit>(form, "ID")->setText(QStringLiteral(" 12345 "));
    Named<QLineEdit>(form, "Title")->setText(QStringLiteral("   "));
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    fixture.click(*Named<QRadioButton>(form, "rcol"));
    Named<QLineEdit>(form, "c3f")->setText(QStringLiteral("Сидоров"));
    // This name is typed after "rcol" was chosen, so the form holds text for both kinds of author
    // while the save is refused.
    Named<QLineEdit>(form, "indf")->setText(QStringLiteral("Иванов"));
    // The first press moves the focus to Button1, a change that is no concern of the test. With
    // the state taken only afterwards, the second press must leave everything equal, the focus
    // included.
    Press(fixture, how);
    const FormState before = State(fixture);

    Press(fixture, how);

    // One box for each press: the one before the state was taken and the one under test.
    QCOMPARE(fixture.boxes().size(), size_t(2));
    const passport::testing::RecordedBox& box = fixture.boxes().back();
    QCOMPARE(box.caption, Utf8ToCp1251("Ошибка: не заполнено одно из обязательных полей"));
    QCOMPARE(box.flags, kIconError);
    // The expected text is worked out from the values held before the press, so the box must
    // report on just what the form showed.
    QCOMPARE(box.text, CheckPassport(before.values));
    // The text opens with a carriage return, and the complaint about the identifier comes first.
    QVERIFY(box.text.starts_with(Utf8ToCp1251("\rНеверный идентификатор работы\r")));
    QVERIFY(State(fixture) == before);
    QCOMPARE(fixture.focusName(), QStringLiteral("Button1"));
    // A refused save must not leave even an empty file behind, after either press.
    QVERIFY(QDir(fixture.directory()).isEmpty());
}

void SaveTest::writtenSaveChangesNothing()
{
    QFETCH(QString, how);

    FormFixture fixture;
    FillComplete(fixture);
    Press(fixture, how);
    const FormState before = State(fixture);
    // The first press has already written this file. It is removed so that the file opened below
    // comes from the second press.
    QFile::remove(fixture.directory() + QStringLiteral("/550000.txt"));

    Press(fixture, how);

    QCOMPARE(fixture.boxes().size(), size_t(2));
    const passport::testing::RecordedBox& box = fixture.boxes().back();
    QCOMPARE(box.caption, Utf8ToCp1251("Результат сохранения электронного паспорта работы"));
    QCOMPARE(box.text, Utf8ToCp1251("Электронный паспорт работы сохранен в файле 550000.txt"));
    QCOMPARE(box.flags, kIconInformation);
    QVERIFY(State(fixture) == before);
    QFile file(fixture.directory() + QStringLiteral("/550000.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without QIODevice::Text, so line ends are not translated and the
    // comparison is byte for byte.
    QCOMPARE(file.readAll().toStdString(), FormatPassportFile(before.values));
}

void SaveTest::enterElsewherePressesNothing_data()
{
    QTest::addColumn<QString>("control");
    // The rows cover line edits, a check box, a radio button and the tab strip, none of which may
    // pass Enter on to the save button.
    for (const char* name : {"ID", "Title", "pubphone", "addsub", "rsub2", "PageControl1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void SaveTest::enterElsewherePressesNothing()
{
    QFETCH(QString, control);

    FormFixture fixture;
    TForm1& form = fixture.form();
    // The search is by type as well as by name, so it gives null for "ID", "Title", "pubphone" and
    // "PageControl1"; only "addsub" and "rsub2" are clicked.
    if (auto* button = form.findChild<QAbstractButton*>(control))
        fixture.click(*button);
    if (control == QLatin1String("PageControl1"))
        fixture.focusTabStrip();
    else
        form.findChild<QWidget*>(control)->setFocus(Qt::TabFocusReason);
    fixture.press(Qt::Key_Return);
    fixture.press(Qt::Key_Enter);
    // A refused save and a written one both show a box, so no box means that the button was not
    // pressed.
    QVERIFY(fixture.boxes().empty());
    QCOMPARE(fixture.focusName(), control);
}

void SaveTest::failedWriteEscapesWithoutSuccessBox()
{
    FormFixture fixture;
    // The passport must be complete: a refused one would show its box and never come to the write.
    FillComplete(fixture);
    // A directory where the file should go: the write fails whatever the user's rights.
    QVERIFY(QDir(fixture.directory()).mkdir(QStringLiteral("550000.txt")));
    const FormState before = State(fixture);

    // The handler is called directly, not through a click, because Qt does not support exceptions
    // thrown through its event delivery.
    QVERIFY_THROWS_EXCEPTION(IOError, fixture.form().Button1Click());

    QVERIFY(fixture.boxes().empty());
    QVERIFY(State(fixture) == before);
}

// The class with Q_OBJECT is defined in this source file, so the .moc made from it has to be
// included after the class.
QTEST_MAIN(SaveTest)
#include "save_test.moc"
