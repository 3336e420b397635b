// What a field cannot hold as it comes in, typed, composed, pasted, dropped or set by code:
// characters that Windows-1251 lacks become "?", line breaks in an edit box blanks and in a memo
// CR LF, with a notice beside the field; everything else about editing as before.
#include "fieldinput.h"
#include "form_fixture.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "passport/read.h"
#include "readform.h"
#include "replacementnotice.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

using formtest::FormFixture;
using namespace Qt::StringLiterals;

namespace {

// The text and cursor of an edit box or a memo.
QString TextOf(const QWidget* field)
{
    // A line edit is tried first; a field that is not one must be a plain-text edit, since the
    // second cast is used unchecked. A memo gives its line breaks as "\n" here, whatever form they
    // came in.
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    return qobject_cast<const QPlainTextEdit*>(field)->toPlainText();
}

int CursorOf(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->cursorPosition();
    return qobject_cast<const QPlainTextEdit*>(field)->textCursor().position();
}

// Where the mouse's events for a field arrive: a memo takes them on its viewport.
QWidget* MouseTarget(QWidget* field)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(field);
    return memo ? memo->viewport() : field;
}

// Looked up anew by object name at each call. The result can be null while no notice has been
// made, so a test that expects none has to allow for that.
const QLabel* Notice(TForm1& form)
{
    return form.findChild<QLabel*>(u"ReplacementNotice"_s);
}

// The text a screen reader gets for the field. The tests expect it to equal the notice while the
// notice stands by this field, and to be empty otherwise.
QString Description(QWidget* field)
{
    return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
}

// Puts the focus in a field of the form, on its page.
QWidget* Focus(FormFixture& fixture, const QString& name)
{
    TForm1& form = fixture.form();
    auto* field = form.findChild<QWidget*>(name);
    // The page that holds the field is brought up before the focus is set, because a widget on a
    // hidden tab page cannot take the focus yet.
    for (int page = 0; page < Named<QTabWidget>(form, "PageControl1")->count(); ++page) {
        if (Named<QTabWidget>(form, "PageControl1")->widget(page)->isAncestorOf(field))
            Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    }
    // With the Tab reason a line edit selects its whole text, so typing right after this call
    // replaces what an edit box held rather than adding to it.
    field->setFocus(Qt::TabFocusReason);
    return field;
}

// How a text comes into the field in each row of the tests.
enum class Way { Typed, Composed, Pasted, PastedFromMenu, Dropped };

// The field must already have the focus: typed text and Ctrl+V go through the fixture's keyboard
// to whatever has it, while the other ways send their events straight to the control or its
// viewport.
void Enter(FormFixture& fixture, QWidget* field, Way way, const QString& text)
{
    switch (way) {
    case Way::Typed:
        fixture.type(text);
        break;
    case Way::Composed: {
        // An input method composes in its preedit text, then commits.
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
        break;
    }
    case Way::Pasted:
        QGuiApplication::clipboard()->setText(text);
        fixture.press(Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::PastedFromMenu: {
        QGuiApplication::clipboard()->setText(text);
        QWidget* target = MouseTarget(field);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        // sendEvent returns after the event is handled, so the menu is already open as the active
        // popup on the next line.
        QApplication::sendEvent(target, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        // Qt puts the shortcut after a tab in the texts of its standard editing actions. Matching
        // that ending finds Paste whatever language its caption is in.
        const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->text().endsWith(u"\tCtrl+V"_s);
        });
        QVERIFY(paste != actions.end());
        (*paste)->trigger();
        // An open popup would take the keyboard and be the active popup at the next call, and a
        // test may call this function twice.
        menu->close();
        break;
    }
    case Way::Dropped: {
        QWidget* target = MouseTarget(field);
        // The drag events hold only a pointer to this object, so it has to outlive both of them.
        QMimeData data;
        data.setText(text);
        // After the text there is.
        const QPoint end = target->rect().bottomRight() - QPoint(2, 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        break;
    }
    }
}

} // namespace

// Lets Way be a column of test data and be fetched by QFETCH. The macro has to stand in the global
// namespace, hence after the unnamed one is closed.
Q_DECLARE_METATYPE(Way)

class FieldInputTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data before the slot of the same name, and then runs that
    // test once for each row added.
    void replacement_data();
    void replacement();
    void noticeText_data();
    void noticeText();
    void replacedAsItComesIn_data();
    void replacedAsItComesIn();
    void lineBreaksAsTheyComeIn_data();
    void lineBreaksAsTheyComeIn();
    void lineBreakSetByCode();
    void noticeGoesWithTheFocus();
    void undoAndCursorAsForAnyLetter_data();
    void undoAndCursorAsForAnyLetter();
    void preeditIsShownAsComposed();
    void savedAsTheFieldShows();
};

// Each row has the incoming text, the text the field is to hold and the characters to be reported
// as replaced, in the order they are first met.
void FieldInputTest::replacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("replaced");
    QTest::newRow("Russian") << u"Съешь же ещё"_s << u"Съешь же ещё"_s << QStringList{};
    QTest::newRow("Ukrainian and Belarusian letters")
        << u"ґєії ў"_s << u"ґєії ў"_s << QStringList{};
    QTest::newRow("signs of the code page")
        << u"№ € « » — … \u00a0"_s << u"№ € « » — … \u00a0"_s << QStringList{};
    QTest::newRow("Tatar") << u"өй"_s << u"?й"_s << QStringList{u"ө"_s};
    // Three letters give three question marks, but the list names "ә" only once although it occurs
    // twice.
    QTest::newRow("Kazakh, each once") << u"әөә"_s << u"???"_s << QStringList{u"ә"_s, u"ө"_s};
    QTest::newRow("German sharp s") << u"Straße"_s << u"Stra?e"_s << QStringList{u"ß"_s};
    // The emoji is two UTF-16 units, a surrogate pair; it must give one "?" and one entry in the
    // list, not two.
    QTest::newRow("emoji is one character") << u"a😀b"_s << u"a?b"_s << QStringList{u"😀"_s};
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) << u"?"_s << QStringList{QString(QChar(0xD800))};
    // "е" and the combining diaeresis join into "ё", which Windows-1251 has. Checked one by one,
    // the mark would be lost to a "?".
    QTest::newRow("decomposed letter composed") << u"е\u0308ж"_s << u"ёж"_s << QStringList{};
    // Composition comes first here too: the pair becomes "ö", which the code page lacks, so the
    // result is one "?" rather than "o?", and the list names the composed letter.
    QTest::newRow("mark with no letter of the code page")
        << u"o\u0308"_s << u"?"_s << QStringList{u"ö"_s};
}

void FieldInputTest::replacement()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QStringList, replaced);
    // Calls the conversion directly, without a form, by the rules for a one-line field.
    const form::FieldText guarded = form::ForField(text, passport::FieldKind::Line);
    QCOMPARE(guarded.text, stored);
    QCOMPARE(guarded.replaced, replaced);
}

void FieldInputTest::noticeText_data()
{
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<QString>("notice");
    QTest::newRow("one") << QStringList{u"ө"_s}
                         << u"Символ «ө» нельзя сохранить в паспорте и заменён на «?»"_s;
    QTest::newRow("two") << QStringList{u"ө"_s, u"😀"_s}
                         << u"Символы «ө», «😀» нельзя сохранить в паспорте и заменены на «?»"_s;
    // Six characters come in and five are named; the rest are summed up by "и другие".
    QTest::newRow("many")
        << QStringList{u"ә"_s, u"ө"_s, u"ү"_s, u"җ"_s, u"ң"_s, u"һ"_s}
        << u"Символы «ә», «ө», «ү», «җ», «ң» и другие нельзя сохранить в паспорте и заменены на «?»"_s;
    // A combining mark, a thin space and a zero-width space would show as nothing between the
    // quotes, so the notice gives their code points.
    QTest::newRow("invisible ones by their code")
        << QStringList{u"\u0301"_s, u"\u2009"_s, u"\u200b"_s}
        << u"Символы «U+0301», «U+2009», «U+200B» нельзя сохранить в паспорте и заменены на «?»"_s;
}

void FieldInputTest::noticeText()
{
    QFETCH(QStringList, replaced);
    QFETCH(QString, notice);
    // With 0 as the second argument the notice has no sentence about line breaks; the tests below
    // check that sentence through the form.
    QCOMPARE(form::FieldNoticeText(replaced, 0), notice);
}

void FieldInputTest::replacedAsItComesIn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Way>("way");
    // Four fields by five ways make twenty rows, each named after both, as in "Title, pasted".
    for (const char* field : {"ID", "Title", "descr1", "coldescr"}) {
        // The first element has to spell out std::pair: the type of the list is deduced from it,
        // and the bare braces after it are converted to that type.
        for (const auto& [way, name] : {std::pair{Way::Typed, "typed"},
                                        {Way::Composed, "composed"},
                                        {Way::Pasted, "pasted"},
                                        {Way::PastedFromMenu, "pasted from the menu"},
                                        {Way::Dropped, "dropped"}})
            QTest::addRow("%s, %s", field, name) << QString::fromLatin1(field) << way;
    }
}

void FieldInputTest::replacedAsItComesIn()
{
    QFETCH(QString, field);
    QFETCH(Way, way);
    FormFixture fixture;
    QWidget* control = Focus(fixture, field);
    // Text already in the field shows that each way adds at the cursor and leaves what was there
    // alone.
    fixture.type(u"Аб"_s);

    Enter(fixture, control, way, u"өß"_s);
    QCOMPARE(TextOf(control), u"Аб??"_s);
    // Two letters typed and two replaced put the cursor at 4, behind the last "?".
    QCOMPARE(CursorOf(control), 4);
    const QString notice = u"Символы «ө», «ß» нельзя сохранить в паспорте и заменены на «?»"_s;
    const QLabel* label = Notice(fixture.form());
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), notice);
    // Beside the field, within the window.
    const QRect around =
        control->rect().translated(control->mapTo(label->parentWidget(), QPoint()));
    // The notice may stand under the field or over it: either its top is within two pixels of the
    // field's bottom edge, or its bottom is within two pixels of the field's top.
    QVERIFY(qAbs(label->y() - around.bottom()) < 3 ||
            qAbs(label->geometry().bottom() - around.y()) < 3);
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    QCOMPARE(Description(control), notice);

    // What Windows-1251 holds comes in unchanged and shows no new notice.
    Enter(fixture, control, way, u"ё€"_s);
    QCOMPARE(TextOf(control), u"Аб??ё€"_s);
    // The label still has the text of the first entry: one that needs no replacement leaves the
    // notice as it was.
    QCOMPARE(label->text(), notice);
}

void FieldInputTest::lineBreaksAsTheyComeIn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Way>("way");
    // Keys bring no break as text: Enter in an edit box inserts nothing, in a memo a new line.
    for (const char* field : {"ID", "pubaddress", "descr2", "coldescr"}) {
        for (const auto& [way, name] : {std::pair{Way::Composed, "composed"},
                                        {Way::Pasted, "pasted"},
                                        {Way::PastedFromMenu, "pasted from the menu"},
                                        {Way::Dropped, "dropped"}})
            QTest::addRow("%s, %s", field, name) << QString::fromLatin1(field) << way;
    }
}

// An address copied from a letter, with every kind of break and one after its last line.
void FieldInputTest::lineBreaksAsTheyComeIn()
{
    QFETCH(QString, field);
    QFETCH(Way, way);
    FormFixture fixture;
    QWidget* control = Focus(fixture, field);
    fixture.type(u"Аб "_s);

    // Four breaks in three forms: CR LF, LF, CR and CR LF again. Each CR LF must count as one
    // break, so an edit box gets four blanks, the last at the end of the text, and not six.
    Enter(fixture, control, way, u"г. Тверь,\r\nул. Ленина,\nд. 5\rкв. ө\r\n"_s);
    const passport::TPassport record = form::ReadForm(fixture.form().controls());
    // The entry's name equals the control's object name, and its text member is a pointer to the
    // record's field. Each field named in the rows therefore needs a text entry in kFields.
    const auto entry =
        std::find_if(passport::kFields.begin(), passport::kFields.end(),
                     [&](const passport::Entry& e) { return e.name == field.toStdString(); });
    const std::string& value = record.*entry->text;
    const QLabel* label = Notice(fixture.form());
    if (qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(TextOf(control), u"Аб г. Тверь, ул. Ленина, д. 5 кв. ? "_s);
        QCOMPARE(CursorOf(control), TextOf(control).size());
        // Both things happened, so the notice has both sentences, the characters first. The second
        // is in the plural because there were several breaks.
        const QString notice = u"Символ «ө» нельзя сохранить в паспорте и заменён на «?». "
                               u"Переводы строки заменены пробелами: в этом поле одна строка"_s;
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), notice);
        QCOMPARE(Description(control), notice);
    } else {
        // A memo keeps its lines, and the file gets each break as CR LF.
        QCOMPARE(TextOf(control), u"Аб г. Тверь,\nул. Ленина,\nд. 5\nкв. ?\n"_s);
        QCOMPARE(QString::fromStdString(passport::Cp1251ToUtf8(value)),
                 u"Аб г. Тверь,\r\nул. Ленина,\r\nд. 5\r\nкв. ?\r\n"_s);
        // The memo lost no break, so only the replaced letter is reported.
        QCOMPARE(label->text(), u"Символ «ө» нельзя сохранить в паспорте и заменён на «?»"_s);
    }
    // For either kind of control, the record written out as a file must read back without
    // problems.
    QVERIFY(passport::ReadPassport(passport::FormatPassportFile(record)).problems.empty());
}

// Whatever sets an edit box's text, the box holds no break; the notice stands by the field that
// has the focus.
void FieldInputTest::lineBreakSetByCode()
{
    FormFixture fixture;
    auto* surname = qobject_cast<QLineEdit*>(Focus(fixture, u"tchf"_s));
    // A single break gives the singular wording of the notice; the blank it becomes is kept even
    // at the end of the text.
    surname->setText(u"Петрова\n"_s);
    QCOMPARE(surname->text(), u"Петрова "_s);
    QCOMPARE(Notice(fixture.form())->text(),
             u"Перевод строки заменён пробелом: в этом поле одна строка"_s);
    auto* name = Named<QLineEdit>(fixture.form(), "tchi");
    // This box does not have the focus. Its text is still converted, with CR LF becoming one
    // blank, but it gets no description.
    name->setText(u"Мария\r\nИвановна"_s);
    QCOMPARE(name->text(), u"Мария Ивановна"_s);
    QCOMPARE(Description(name), QString());
}

void FieldInputTest::noticeGoesWithTheFocus()
{
    FormFixture fixture;
    QWidget* title = Focus(fixture, u"Title"_s);
    fixture.type(u"ө"_s);
    // The same label is used for the rest of the test: it is hidden when the focus leaves and
    // shown again beside the next field.
    const QLabel* label = Notice(fixture.form());
    QVERIFY(label->isVisible());

    fixture.press(Qt::Key_Tab);
    QCOMPARE(fixture.focusName(), u"descr1"_s);
    QVERIFY(!label->isVisible());
    QCOMPARE(Description(title), QString());

    // The next field's replacement shows the notice beside that field.
    fixture.type(u"ә"_s);
    QVERIFY(label->isVisible());
    // Both heights are in the coordinates of the label's parent. Lying below the top of descr1
    // shows that the notice has moved there from Title.
    QVERIFY(label->y() > Named<QPlainTextEdit>(fixture.form(), "descr1")
                             ->mapTo(label->parentWidget(), QPoint())
                             .y());
    QCOMPARE(Description(Named<QPlainTextEdit>(fixture.form(), "descr1")),
             u"Символ «ә» нельзя сохранить в паспорте и заменён на «?»"_s);
}

void FieldInputTest::undoAndCursorAsForAnyLetter_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("edit box") << "pubaddress";
    QTest::newRow("memo") << "descr2";
}

void FieldInputTest::undoAndCursorAsForAnyLetter()
{
    // The same keys with "х" in place of "ө" must give the same states, "?" for "х".
    QFETCH(QString, field);
    // Each run has a form of its own, so the undo history starts empty. The two runs are compared
    // with each other and not with fixed states, so the test does not depend on how Qt groups
    // typed letters into undo steps.
    const auto run = [&field](const QString& letter) {
        FormFixture fixture;
        QWidget* control = Focus(fixture, field);
        QStringList states;
        const auto record = [&] {
            // A state is the text and the cursor, for example "дом ?а|6" after the first typing
            // with "ө".
            states.append(TextOf(control) + u'|' + QString::number(CursorOf(control)));
        };
        fixture.type(u"дом "_s + letter + u"а"_s);
        record();
        fixture.press(Qt::Key_Left);
        // The cursor goes from 6 to 5, and the shifted step then selects the letter before it, so
        // the next typing replaces a selection.
        fixture.press(Qt::Key_Left, Qt::ShiftModifier);
        fixture.type(letter);
        record();
        fixture.press(Qt::Key_Z, Qt::ControlModifier);
        record();
        fixture.press(Qt::Key_Z, Qt::ControlModifier);
        record();
        // Redo, after two undos.
        fixture.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        record();
        // Makes the "х" run comparable with the other. The letter must not occur in the rest of
        // the typed text, or that would be changed as well.
        return states.join(u'\n').replace(letter, u"?"_s);
    };
    QCOMPARE(run(u"ө"_s), run(u"х"_s));
}

void FieldInputTest::preeditIsShownAsComposed()
{
    FormFixture fixture;
    auto* edit = qobject_cast<QLineEdit*>(Focus(fixture, u"Title"_s));
    QInputMethodEvent composing(u"ө"_s, {});
    QApplication::sendEvent(edit, &composing);
    // Nothing is committed yet: the field holds no text, and nothing was replaced.
    QCOMPARE(edit->text(), QString());
    // No label yet and a hidden label both count as no notice.
    QVERIFY(!Notice(fixture.form()) || !Notice(fixture.form())->isVisible());
    QInputMethodEvent commit;
    commit.setCommitString(u"ө"_s);
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), u"?"_s);
}

void FieldInputTest::savedAsTheFieldShows()
{
    FormFixture fixture;
    Focus(fixture, u"Title"_s);
    // The guillemets are in Windows-1251 and stay; only the emoji at the end becomes "?".
    fixture.type(u"Мельница «Ветерок» 😀"_s);
    Focus(fixture, u"descr1"_s);
    fixture.type(u"Крылья\nөте"_s);
    const passport::TPassport record = form::ReadForm(fixture.form().controls());
    QCOMPARE(QString::fromStdString(passport::Cp1251ToUtf8(record.Title)),
             Named<QLineEdit>(fixture.form(), "Title")->text());
    QCOMPARE(record.Title.back(), '?');
    // The exact bytes: "Крылья" in Windows-1251, the memo's break as CR LF, then "?" for "ө" and
    // the two bytes of "те".
    QCOMPARE(record.descr1, std::string("\xCA\xF0\xFB\xEB\xFC\xFF\r\n?\xF2\xE5"));
}

// The moc output is included after this because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(FieldInputTest)
#include "field_input_test.moc"
