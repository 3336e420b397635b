// Reading the form into a passport record: every field from its own control, texts exactly as
// typed in Windows-1251, memo lines joined by CR LF, hidden panels read like the rest.
#include "form_fixture.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "readform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

using formtest::FormFixture;
using namespace passport;

namespace {

// A field's name in the table is also the object name of its control. The length is passed on, so
// the name need not end in a zero.
QString ObjectName(const Entry& field)
{
    return QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
}

} // namespace

// Puts text and choices into the controls by typing, clicking or setting them directly, then
// compares ReadForm's record with the exact Windows-1251 bytes expected. The table kFields drives
// the test that covers every field, so an entry added there is covered too.
class ReadTest : public QObject {
    Q_OBJECT

private slots:
    void startStateGivesTheEmptyRecord();
    void everyFieldComesFromItsOwnControl();
    void memo_data();
    void memo();
    void wrappedLineStaysOneLine();
    void line_data();
    void line();
    void hiddenPanelIsStillRead_data();
    void hiddenPanelIsStillRead();
    void sectionsAndExtraSection();
};

void ReadTest::startStateGivesTheEmptyRecord()
{
    FormFixture fixture;
    QCOMPARE(form::ReadForm(fixture.form()), TPassport{});
}

void ReadTest::everyFieldComesFromItsOwnControl()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    // Each text control receives its own field's name, so two controls swapped in the reading
    // would show up as the wrong name in a record field.
    for (const Entry& field : kFields) {
        if (field.kind == FieldKind::Line)
            form.findChild<QLineEdit*>(ObjectName(field))->setText(ObjectName(field) + u" ж"_s);
        else if (field.kind == FieldKind::Memo)
            form.findChild<QPlainTextEdit*>(ObjectName(field))
                ->setPlainText(ObjectName(field) + u" ж"_s);
    }
    Named<QRadioButton>(form, "rsub6")->setChecked(true);
    Named<QCheckBox>(form, "addsub")->setChecked(true);
    Named<QRadioButton>(form, "rcol")->setChecked(true);

    const TPassport record = form::ReadForm(form);
    for (const Entry& field : kFields) {
        // 0xE6 is ж in Windows-1251, which proves the conversion as well as the source of the
        // text.
        if (field.isText())
            QCOMPARE(record.*field.text, std::string(field.name) + " \xE6");
    }
    // Only the three choices made above are true here, so the loop also checks that no other flag
    // was set by mistake.
    TPassport flags;
    flags.rsub6 = flags.addsub = flags.rcol = true;
    for (const Entry& field : kFields) {
        if (!field.isText())
            QCOMPARE(record.*field.flag, flags.*field.flag);
    }
}

void ReadTest::memo_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("two lines") << "a\nb" << QByteArray("a\r\nb");
    // Enter after the last line leaves an empty line behind it, so the value ends in CR LF.
    // Without that Enter, as in the row above, no break is added.
    QTest::newRow("enter after the last line") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty lines") << "\n\na" << QByteArray("\r\n\r\na");
    // Shift+Enter puts a line separator inside the paragraph instead of starting a new one, yet it
    // must be read as the same CR LF.
    QTest::newRow("shift+enter") << "a\vb" << QByteArray("a\r\nb");
    QTest::newRow("blanks kept") << "  a  \n " << QByteArray("  a  \r\n ");
    // QPlainTextEdit's toPlainText turns a no-break space into an ordinary one, so the reading
    // cannot rely on it alone. The expected literal is split because b is a hexadecimal digit and
    // would otherwise be taken into the escape.
    QTest::newRow("no-break space kept") << "a\u00A0b"
                                         << QByteArray("a\xA0"
                                                       "b");
    QTest::newRow("cyrillic") << "Ёж\nщи" << QByteArray("\xA8\xE6\r\n\xF9\xE8");
}

void ReadTest::memo()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);

    FormFixture fixture;
    TForm1& form = fixture.form();
    for (QPlainTextEdit* memo :
         {Named<QPlainTextEdit>(form, "descr1"), Named<QPlainTextEdit>(form, "descr2"),
          Named<QPlainTextEdit>(form, "coldescr")}) {
        // The keys go to whichever control has the focus, so each memo must receive it before the
        // typing.
        memo->setFocus(Qt::TabFocusReason);
        fixture.type(keys);
    }
    const TPassport record = form::ReadForm(form);
    for (const std::string& value : {record.descr1, record.descr2, record.coldescr})
        QCOMPARE(QByteArray::fromStdString(value), expected);
}

void ReadTest::wrappedLineStaysOneLine()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    const QString line = QStringLiteral("Ветряная мельница ").repeated(8);
    Named<QPlainTextEdit>(form, "descr1")->setFocus(Qt::TabFocusReason);
    fixture.type(line);
    // Makes sure that the 144 characters really wrapped on screen; without this the comparison
    // below could pass without testing anything.
    QVERIFY(Named<QPlainTextEdit>(form, "descr1")->document()->firstBlock().layout()->lineCount() >
            1);
    QCOMPARE(form::ReadForm(form).descr1, Utf8ToCp1251(line.toStdString()));
}

void ReadTest::line_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("blanks only") << "   " << QByteArray("   ");
    QTest::newRow("blanks around") << " 550000 " << QByteArray(" 550000 ");
    QTest::newRow("cyrillic") << "Мельница" << QByteArray("\xCC\xE5\xEB\xFC\xED\xE8\xF6\xE0");
    // Each character that Windows-1251 lacks becomes one question mark, while the euro sign does
    // exist there, as 0x88.
    QTest::newRow("outside windows-1251") << "日本 €" << QByteArray("?? \x88");
    // Longer than the 32767 characters that a QLineEdit allows by default, so the text arrives
    // whole only if the form raises that limit.
    QTest::newRow("long") << QString(40000, u'я') << QByteArray(40000, '\xFF');
}

void ReadTest::line()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);

    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QLineEdit>(form, "Title")->setFocus(Qt::TabFocusReason);
    if (typed.size() < 100)
        fixture.type(typed);
    else
        Named<QLineEdit>(form, "Title")->insert(typed); // as a paste would
    QCOMPARE(QByteArray::fromStdString(form::ReadForm(form).Title), expected);
}

void ReadTest::hiddenPanelIsStillRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("individual") << "rind";
    QTest::addRow("collective") << "rcol";
}

// Values are entered for both kinds before one is chosen. Whichever panel the click hides, its
// fields must still be in the record.
void ReadTest::hiddenPanelIsStillRead()
{
    QFETCH(QString, kind);

    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    Named<QLineEdit>(form, "indf")->setText(QStringLiteral("Иванов"));
    Named<QLineEdit>(form, "indc")->setText(QStringLiteral("7"));
    Named<QLineEdit>(form, "colname")->setText(QStringLiteral("Кружок"));
    Named<QPlainTextEdit>(form, "coldescr")->setPlainText(QStringLiteral("Юные\nтехники"));
    Named<QLineEdit>(form, "c6c")->setText(QStringLiteral("9Б"));
    fixture.click(*form.findChild<QAbstractButton*>(kind));

    const TPassport record = form::ReadForm(form);
    QCOMPARE(record.rind, kind == QLatin1String("rind"));
    QCOMPARE(record.rcol, kind == QLatin1String("rcol"));
    QCOMPARE(record.indf, Utf8ToCp1251("Иванов"));
    QCOMPARE(record.indc, "7");
    QCOMPARE(record.colname, Utf8ToCp1251("Кружок"));
    // The memo was set with a bare line feed and is read back with CR LF.
    QCOMPARE(record.coldescr, Utf8ToCp1251("Юные\r\nтехники"));
    QCOMPARE(record.c6c, Utf8ToCp1251("9Б"));
}

// The extra section is independent of the seven others: it can be set with none of them chosen,
// and a second click clears it. Choosing rsub3 after rsub1 releases rsub1.
void ReadTest::sectionsAndExtraSection()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    fixture.click(*Named<QCheckBox>(form, "addsub"));
    TPassport record = form::ReadForm(form);
    QVERIFY(record.addsub);
    QVERIFY(!record.rsub1 && !record.rsub2 && !record.rsub3 && !record.rsub4 && !record.rsub5 &&
            !record.rsub6 && !record.rsub7);

    fixture.click(*Named<QRadioButton>(form, "rsub1"));
    fixture.click(*Named<QRadioButton>(form, "rsub3"));
    fixture.click(*Named<QRadioButton>(form, "rsub3")); // a click cannot uncheck it
    fixture.click(*Named<QCheckBox>(form, "addsub"));
    record = form::ReadForm(form);
    QVERIFY(!record.rsub1);
    QVERIFY(record.rsub3);
    QVERIFY(!record.addsub);
}

QTEST_MAIN(ReadTest)
#include "read_test.moc"
