// Opening a saved passport: the form filled from the file as the user would have typed it, the
// save writing the same bytes again, refused and ambiguous files, and a file dropped onto the
// window.
#include "dropfile.h"
#include "fillform.h"
#include "form/openpassport.h"
#include "form_fixture.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/io_codes.h"
#include "passport/read.h"
#include "readform.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "shell_test_main.h"
#include "shown_boxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>

using formtest::FormFixture;
using formtest::FormState;
using formtest::State;
using namespace passport;
using namespace Qt::StringLiterals;
using passport::testing::ReadFile;
using passport::testing::TextOf;
using passport::testing::WriteFile;

// Lets Qt Test keep a whole TPassport in a data table: addColumn<TPassport> and QFETCH pass it
// through the meta-type system.
Q_DECLARE_METATYPE(passport::TPassport)

namespace {

// The literals in this source are UTF-8 while a record holds Windows-1251, so non-ASCII text goes
// through here before it is stored in a record or compared with a notice.
std::string Cp(const char* utf8)
{
    return Utf8ToCp1251(utf8);
}

// A complete individual work that every check passes.
TPassport Complete()
{
    return testing::SamplePassport("550000");
}

TPassport Collective()
{
    // Exactly one of rind and rcol stays true. The collective's name is added because roundTrip
    // requires that CheckPassport finds nothing wrong with the record.
    TPassport p = Complete();
    p.rind = false;
    p.rcol = true;
    p.colname = Cp("Юные техники");
    return p;
}

// A passport file in a folder of its own under the working directory, so that the save, which
// writes into the working directory, cannot be mistaken for the file itself.
std::filesystem::path WritePassport(const std::string& bytes,
                                    const std::string& name = "opened.txt")
{
    // The path is relative, so a FormFixture or ScratchDirectory must already exist when this
    // runs. The file name matters as well: the notices quote it, without the "in" folder.
    std::filesystem::create_directories("in");
    const std::filesystem::path path = std::filesystem::path("in") / name;
    WriteFile(path, bytes);
    return path;
}

// The lines of a box's text; each CR starts one.
QStringList Lines(const std::string& text)
{
    return shell::FromCp1251(text).split(QLatin1Char('\r'));
}

// Drops a file onto a control of the form, as a file manager does, then lets the event loop run
// what the drop left to do.
void Drop(QWidget& target, const std::filesystem::path& path)
{
    // Both events only point to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(path).string()))});
    data.setText(QString::fromStdString(path.string())); // file managers offer the name as text too
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    // A failed check here returns from Drop alone, and the calling test carries on with its own
    // checks.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::processEvents();
}

void AddRecord(const char* name, const TPassport& record)
{
    QTest::newRow(name) << record;
}

} // namespace

// The tests compare three things: the record given to FormatPassportFile, what ReadForm or State
// finds in the form after opening, and the bytes that the save writes. OpenPassport is called
// directly where its returned notice is examined; OpenOnStart and a simulated drop cover the ways
// in that show their own boxes. Input files lie in the "in" folder or are named 551111.txt, and
// saves land in the working directory itself, so a compared file was really written by the save.
class OpenTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void groupsWithNothingChosen();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void ambiguousFileOpensWithWarning();
    void unicodeFileOpensConverted_data();
    void unicodeFileOpensConverted();
    void openErrorsAreReportedOnceShown_data();
    void openErrorsAreReportedOnceShown();
    void startFillsBeforeShowing();
    void dropAsksBeforeReplacing_data();
    void dropAsksBeforeReplacing();
    void dropOfOtherThingsIsLeftToTheFields();
};

// Every row must pass CheckPassport, since roundTrip ends by saving the record through the form.
void OpenTest::roundTrip_data()
{
    QTest::addColumn<TPassport>("record");

    AddRecord("individual", Complete());
    AddRecord("collective", Collective());
    // Odd sections go with an individual work and even ones with a collective. Clearing rsub3,
    // which the sample has set, must come before the new flag: section 3 picks kFields[4], which
    // is rsub3 again. Sections 3 and 6 also carry addsub.
    for (std::size_t section = 1; section <= 7; ++section) {
        TPassport p = section % 2 ? Complete() : Collective();
        p.rsub3 = false;
        p.*kFields[section + 1].flag = true; // rsub1 .. rsub7
        p.addsub = section % 3 == 0;
        QTest::addRow("section %zu%s", section, p.addsub ? " and 8" : "") << p;
    }
    // A final CR LF means an empty last line in the memo, and descr2 is nothing but one break.
    // Losing or adding a break on the way through the form would change the saved bytes.
    TPassport p = Complete();
    p.descr1 = Cp("Действующая модель.\r\nВысота 40 см.\r\n");
    p.descr2 = "\r\n";
    p.coldescr = Cp("Кружок\r\n\r\n");
    AddRecord("memos end in a break", p);
    p = Collective();
    p.descr1 = Cp("первая\r\nвторая");
    p.coldescr = Cp("Кружок судомоделирования");
    AddRecord("memos without a final break", p);
    // These characters lie outside the block 0xC0 to 0xFF that holds the other Russian letters in
    // Windows-1251; Ё, for one, is 0xA8. A conversion that merely shifted that block would damage
    // them.
    p = Complete();
    p.Title = Cp("Модель «Ветерок» № 5 — Ёлкина");
    p.schname = Cp("МОУ «Средняя школа № 1»");
    p.indf = Cp("Ёжиков");
    p.descr2 = Cp("«Ё» и №\r\n«ё»");
    AddRecord("quotes, number sign, Yo", p);
    // Blanks count as content: nothing may be trimmed on the way in or out, and an empty field
    // must come back empty.
    p = Complete();
    p.Title = "   ";
    p.techno = Cp(" Windows ");
    p.pubemail.clear();
    p.coldescr = "  \r\n ";
    AddRecord("blanks and empty fields", p);
    // The individual author's fields are filled although the work is collective, so the values
    // must survive while Panel1 is hidden.
    p = Collective();
    p.indf = Cp("Петров");
    p.indi = Cp("Илья");
    AddRecord("collective keeps the individual author", p);
    // Different spellings of a number that the check accepts. $86470 and 0x86470 are both
    // hexadecimal for 550000. The form has to keep the text as written and not normalise it to
    // digits.
    for (const char* id : {"+550000", "$86470", "0x86470", " 550000", "0550000", "559999"}) {
        p = Complete();
        p.ID = id;
        QTest::addRow("identifier \"%s\"", id) << p;
    }
    // Every byte that a field can hold, but the line ends of the format and 0x98, which
    // Windows-1251 leaves unassigned.
    std::string bytes;
    // The counter is an int because an unsigned char would wrap before reaching 256. It starts at
    // 1, so zero is left out too, and 252 different bytes remain.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n' && b != 0x98)
            bytes += static_cast<char>(b);
    }
    p = Complete();
    p.Title = bytes;
    p.descr1 = bytes + "\r\n" + bytes;
    AddRecord("every byte", p);
}

// Goes full circle: the record is formatted to bytes, opened from a file, read back from the
// controls, then saved with the button and compared byte for byte with the start.
void OpenTest::roundTrip()
{
    QFETCH(TPassport, record);
    // Guards the data table: a row that the check rejects would fail at the save below and look
    // like a fault in opening.
    QVERIFY2(CheckPassport(record).empty(), "the program itself could not save this record");
    const std::string bytes = FormatPassportFile(record);

    FormFixture fixture;
    TForm1& form = fixture.form();
    const std::optional<form::Notice> notice = form::OpenPassport(form, WritePassport(bytes));

    // An ordinary opening gives no notice. If there is one, its text becomes the failure message;
    // the conditional keeps an empty optional from being dereferenced.
    QVERIFY2(!notice, notice ? qPrintable(shell::FromCp1251(notice->text)) : "");
    QCOMPARE(form::ReadForm(form), record);
    QCOMPARE(Named<QTabWidget>(form, "PageControl1")->currentIndex(), 0);
    QCOMPARE(fixture.focusName(), QStringLiteral("PageControl1"));
    // isHidden tells the panel's own setting. isVisible would also be false when a parent is not
    // shown, such as a tab page that is not the current one.
    QCOMPARE(!Named<QFrame>(form, "Panel1")->isHidden(), record.rind);
    QCOMPARE(!Named<QFrame>(form, "Panel2")->isHidden(), record.rcol);

    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(fixture.boxes().size(), size_t(1));
    QCOMPARE(fixture.boxes()[0].flags, kIconInformation);
    // The file name is derived from the record, as the identifier rows differ in ID.
    QCOMPARE(ReadFile(PassportFileName(record)), bytes);
}

// Fills a form that already has choices from a record that has none. A click cannot uncheck a
// radio button in an exclusive group, so the fill has to clear the groups by itself.
void OpenTest::groupsWithNothingChosen()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    fixture.click(*Named<QRadioButton>(form, "rcol"));
    fixture.click(*Named<QRadioButton>(form, "rsub5"));
    fixture.click(*Named<QCheckBox>(form, "addsub"));
    // Starting away from the first page and the tab strip shows that the fill puts both back.
    Named<QLineEdit>(form, "c1f")->setFocus(Qt::TabFocusReason);
    TPassport start;
    start.Title = Cp("Без раздела и вида работы");

    form::FillPassport(form, start);

    // With neither kind chosen both panels are shown. The parentheses around FormState keep the
    // macro from splitting its arguments at the commas inside the braces.
    QCOMPARE(State(fixture), (FormState{start, 0, true, true, QStringLiteral("PageControl1")}));
    // Once a kind is chosen again, the switch works as before.
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    fixture.click(*Named<QRadioButton>(form, "rind"));
    QVERIFY(!Named<QFrame>(form, "Panel1")->isHidden() &&
            Named<QFrame>(form, "Panel2")->isHidden());
}

// Most rows damage one valid file in one way, so that the expected list holds only what follows
// from that damage.
void OpenTest::refusedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems"); // the box's lines after the first

    const std::string good = FormatPassportFile(Complete());
    // Changes the first occurrence only. The text sought must be present in the sample: otherwise
    // find returns npos and replace throws.
    const auto replaced = [&good](const char* from, const char* to) {
        std::string bytes = good;
        const std::string a = Cp(from);
        bytes.replace(bytes.find(a), a.size(), Cp(to));
        return QByteArray::fromStdString(bytes);
    };
    // Twelve whole lines, then the start of a label.
    std::size_t end = 0;
    for (int line = 0; line < 12; ++line)
        end = good.find("\r\n", end) + 2;
    QTest::newRow("cut short") << QByteArray::fromStdString(good.substr(0, end) + Cp("Порядок"))
                               << QStringList{u"Строка 13: файл обрывается на этой строке: "
                                              u"пропущены строки с «Порядок знакомства:» по "
                                              u"«E-mail образовательного учреждения:»"_s,
                                              u"Строка 13: последняя строка файла не закончена: "
                                              u"возможно, файл оборван"_s};
    QTest::newRow("bad flag") << replaced("Раздел3:TRUE", "Раздел3:да")
                              << QStringList{u"Строка 6: после «Раздел3:» должно стоять TRUE или "
                                             u"FALSE"_s};
    QTest::newRow("two sections")
        << replaced("Раздел1:FALSE", "Раздел1:TRUE")
        << QStringList{u"Строка 6: после «Раздел3:» тоже стоит TRUE, а выбрать можно только "
                       u"один раздел"_s};
    QTest::newRow("both kinds")
        << replaced("Коллективная:FALSE", "Коллективная:TRUE")
        << QStringList{u"Строка 19: после «Коллективная:» тоже стоит TRUE, а работа бывает либо "
                       u"индивидуальной, либо коллективной"_s};
    // Saved again as UTF-8 with a letter that Windows-1251 lacks: the encoding and the letter.
    std::string utf8 = Cp1251ToUtf8(good);
    // The offset counts UTF-8 bytes, not characters: the label has 17 characters but takes 32
    // bytes. The letter thus lands directly after the colon.
    utf8.insert(utf8.find("Контактный адрес:") + std::string_view("Контактный адрес:").size(), "ө");
    QTest::newRow("saved again as UTF-8, with a letter beyond Windows-1251")
        << QByteArray::fromStdString(utf8)
        << QStringList{u"Файл сохранён в кодировке UTF-8, а не в Windows-1251"_s,
                       u"Строка 15: знака U+04E9 (он стоит после «Контактный адрес:») нет в "
                       u"кодировке Windows-1251: замените его в текстовом редакторе"_s};
    QTest::newRow("empty") << QByteArray() << QStringList{u"Файл пуст"_s};

    // Twenty lines with a CR inside: fifteen are listed, the rest counted.
    TPassport many = Complete();
    QStringList problems;
    // Entry e is expected on line e + 1, which holds only while every entry before it takes a
    // single line. Entries 24 to 38 give the fifteen listed lines, 25 to 39; entries 39 to 43 are
    // the five that are only counted.
    for (std::size_t e = 24; e < 44; ++e) {
        many.*kEntries[e].text = "a\rb";
        if (problems.size() < 15)
            problems << u"Строка %1: в середине строки лишний знак конца строки (CR): возможно, "
                        u"файл правили в другом редакторе"_s.arg(e + 1);
    }
    problems << u"Ещё ошибок: 5"_s;
    QTest::newRow("many problems")
        << QByteArray::fromStdString(FormatPassportFile(many)) << problems;
}

// The form is first given values, a page, a chosen kind and a focus that all differ from the start
// state, so that a partial fill or a reset would show in the comparison.
void OpenTest::refusedFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);

    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QLineEdit>(form, "ID")->setText(QStringLiteral("550123"));
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    fixture.click(*Named<QRadioButton>(form, "rcol"));
    Named<QLineEdit>(form, "colname")->setFocus(Qt::TabFocusReason);
    fixture.type(QStringLiteral("Юные техники"));
    // Taken after the last input, since it is the state that must still hold once the file is
    // refused.
    const FormState before = State(fixture);

    // The notice quotes this name in its first line, which the expected list below repeats.
    const std::optional<form::Notice> notice =
        form::OpenPassport(form, WritePassport(bytes.toStdString(), "550000.txt"));

    QVERIFY(notice);
    QCOMPARE(notice->caption, Cp("Ошибка чтения электронного паспорта работы"));
    QCOMPARE(notice->flags, kIconError);
    QCOMPARE(Lines(notice->text),
             QStringList{u"Файл 550000.txt не открыт: в нём ошибки."_s} + problems);
    QCOMPARE(State(fixture), before);
}

// Not every odd file is refused: this one opens, but with a warning that names the doubtful field.
void OpenTest::ambiguousFileOpensWithWarning()
{
    // A line of the short description that begins like the next entry: the reader takes the
    // description to end before it. Written again, the record gives the same bytes.
    TPassport written = Complete();
    written.descr1 = Cp("Модель.\r\nПорядок знакомства:включить вентилятор");
    const std::string bytes = FormatPassportFile(written);

    FormFixture fixture;
    TForm1& form = fixture.form();
    const std::optional<form::Notice> notice = form::OpenPassport(form, WritePassport(bytes));

    QVERIFY(notice);
    QCOMPARE(notice->caption, Cp("Результат открытия электронного паспорта работы"));
    QCOMPARE(notice->flags, shell::kIconWarning);
    QCOMPARE(Lines(notice->text),
             (QStringList{u"Электронный паспорт работы открыт из файла opened.txt."_s,
                          u"Поле «1.3. Краткое описание работы» можно прочесть по-разному: "
                          u"проверьте, где кончается его текст."_s}));
    // The field ends before the line that looks like a label, so the user sees less than was
    // written into descr1.
    QCOMPARE(Named<QPlainTextEdit>(form, "descr1")->toPlainText(), u"Модель."_s);

    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
    // This is the file that the save made, named after the sample's ID; the opened one is
    // in/opened.txt.
    QCOMPARE(ReadFile("550000.txt"), bytes);
}

// The same text in three encodings. It includes characters beyond plain Russian letters and a
// final line break, both easily lost in a conversion.
void OpenTest::unicodeFileOpensConverted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    TPassport record = Complete();
    record.descr1 = Cp("Модель «Ветерок» № 5.\r\nВысота 40 см — Ёлкина.\r\n");
    const std::string utf8 = Cp1251ToUtf8(FormatPassportFile(record));
    QTest::newRow("UTF-8") << QByteArray::fromStdString(utf8) << u"UTF-8"_s;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray::fromStdString("\xEF\xBB\xBF" + utf8) << u"UTF-8"_s;
    const QString text = QString::fromStdString(utf8);
    // The length is given explicitly as the two bytes of the mark. FF FE announces little-endian
    // text, and utf16() yields units in the host's byte order, so this row is built for a
    // little-endian host. Each unit takes two bytes, hence size() * 2.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16") << utf16 << u"UTF-16"_s;
}

// A passport that a text editor saved again in a Unicode encoding, whose every character exists
// in Windows-1251: opened, with one box that says so, and saved as Windows-1251 again.
void OpenTest::unicodeFileOpensConverted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    TPassport record = Complete();
    // Has to stay the same as the record in the data function, because only the encoded bytes are
    // passed through the table.
    record.descr1 = Cp("Модель «Ветерок» № 5.\r\nВысота 40 см — Ёлкина.\r\n");

    FormFixture fixture;
    TForm1& form = fixture.form();
    const std::optional<form::Notice> notice =
        form::OpenPassport(form, WritePassport(bytes.toStdString(), "550000.txt"));

    QVERIFY(notice);
    QCOMPARE(notice->caption, Cp("Результат открытия электронного паспорта работы"));
    QCOMPARE(notice->flags, kIconInformation);
    QCOMPARE(Lines(notice->text),
             (QStringList{u"Электронный паспорт работы открыт из файла 550000.txt."_s,
                          u"Файл был сохранён другой программой в кодировке %1, и его текст "
                          u"переведён в Windows-1251. При сохранении паспорт будет снова записан "
                          u"в Windows-1251."_s.arg(encoding)}));
    QCOMPARE(form::ReadForm(form), record);
    QTest::mouseClick(Named<QPushButton>(form, "Button1"), Qt::LeftButton);
    // Compared with the Windows-1251 form of the record and not with the opened bytes, which were
    // in another encoding.
    QCOMPARE(ReadFile("550000.txt"), FormatPassportFile(record));
}

void OpenTest::openErrorsAreReportedOnceShown_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << u"Файл 551111.txt не найден."_s;
    QTest::newRow("folder") << "folder" << u"551111.txt — это папка, а не файл паспорта."_s;
    QTest::newRow("pipe") << "pipe"
                          << u"551111.txt — это не файл паспорта, а устройство или канал."_s;
    QTest::newRow("too big") << "too big"
                             << u"Файл 551111.txt больше 16 МБ: это не паспорт работы."_s;
}

// Builds the form by hand instead of using FormFixture, because the form must still be unshown
// when the file is opened.
void OpenTest::openErrorsAreReportedOnceShown()
{
    QFETCH(QString, what);
    QFETCH(QString, message);

    // Comes first because everything after it uses relative paths.
    const passport::testing::ScratchDirectory scratch;
    const std::filesystem::path path = "551111.txt";
    if (what == u"folder") {
        std::filesystem::create_directory(path);
    } else if (what == u"pipe") {
        // A plain open of a pipe for reading waits until a writer appears. None ever does here, so
        // code that opened the path before looking at its type would hang.
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (what == u"too big") {
        WriteFile(path, FormatPassportFile(Complete()));
        // One byte over the limit, and the file still begins as a valid passport.
        std::filesystem::resize_file(path, kMaxPassportFileSize + 1);
    }
    passport::testing::ShownBoxes recorder;
    TForm1 form;

    form::OpenOnStart(form, path);
    // Even with the event loop running, the error has to wait: no box may appear before the window
    // does.
    QCoreApplication::processEvents();
    QVERIFY(recorder.boxes.empty());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Runs whatever was queued for the moment the window appeared, before the boxes are counted.
    QCoreApplication::processEvents();

    QCOMPARE(recorder.boxes.size(), size_t(1));
    QCOMPARE(TextOf(recorder.boxes[0]), message);
    QCOMPARE(passport::testing::CaptionOf(recorder.boxes[0]),
             u"Ошибка открытия электронного паспорта работы"_s);
    QCOMPARE(recorder.boxes[0].flags, kIconError);
    QCOMPARE(form::ReadForm(form), TPassport{});
}

// The form must hold the values as soon as OpenOnStart returns, before any event is processed, so
// the window never appears empty first.
void OpenTest::startFillsBeforeShowing()
{
    const passport::testing::ScratchDirectory scratch;
    const TPassport record = Collective();
    const std::filesystem::path path = WritePassport(FormatPassportFile(record));
    passport::testing::ShownBoxes recorder;
    TForm1 form;

    form::OpenOnStart(form, path);

    QVERIFY(!form.isVisible());
    QCOMPARE(form::ReadForm(form), record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QVERIFY(recorder.boxes.empty());
}

// The first row answers no on purpose: were a question asked after all, the drop would be declined
// and the form would stay empty. A memo of blanks and a lone check box both count as data worth
// asking about.
void OpenTest::dropAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed"); // what the form holds before the drop
    QTest::addColumn<bool>("yes");      // the answer, if a question is asked
    QTest::newRow("empty form, no question") << "" << false;
    QTest::newRow("a title, yes") << "Title" << true;
    QTest::newRow("a title, no") << "Title" << false;
    QTest::newRow("a memo of blanks, no") << "descr2" << false;
    QTest::newRow("only the extra section, yes") << "addsub" << true;
    QTest::newRow("only the extra section, no") << "addsub" << false;
}

void OpenTest::dropAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);

    FormFixture fixture;
    TForm1& form = fixture.form();
    if (typed == u"Title")
        Named<QLineEdit>(form, "Title")->setText(QStringLiteral("Мельница"));
    else if (typed == u"descr2")
        Named<QPlainTextEdit>(form, "descr2")->setPlainText(QStringLiteral(" "));
    else if (typed == u"addsub")
        fixture.click(*Named<QCheckBox>(form, "addsub"));
    // A page and a focus other than those an opening leaves behind, so that the kept and the
    // replaced state cannot be confused.
    Named<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
    Named<QLineEdit>(form, "tchf")->setFocus(Qt::TabFocusReason);
    const FormState before = State(fixture);
    const TPassport record = Collective();
    QStringList questions;
    // Answers in place of the user for as long as it is in scope. It refers to questions and yes,
    // which are declared earlier and therefore outlive it.
    const shell::ScopedQuestionSink answer(
        [&](const std::string& text, const std::string& caption) {
            questions << shell::FromCp1251(caption) + u": "_s + shell::FromCp1251(text);
            return yes;
        });

    // A line edit accepts dropped text by itself, and the drop carries the path as text too. The
    // file must win, or the path would end up in the field.
    Drop(*Named<QLineEdit>(form, "tchf"), WritePassport(FormatPassportFile(record), "550001.txt"));

    const bool asked = !typed.isEmpty();
    QCOMPARE(questions, asked ? QStringList{u"Открытие электронного паспорта работы: Заменить "
                                            u"введённые данные данными из файла 550001.txt?"_s}
                              : QStringList{});
    // The empty form has yes set to false but was never asked, so it belongs with the replaced
    // cases.
    if (asked && !yes)
        QCOMPARE(State(fixture), before);
    else
        QCOMPARE(State(fixture), (FormState{record, 0, false, true, u"PageControl1"_s}));
    QVERIFY(fixture.boxes().empty());
}

// Only a single local file counts as a passport to open. Plain text, two files and a web address
// are turned down by DroppedFile.
void OpenTest::dropOfOtherThingsIsLeftToTheFields()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    QMimeData text;
    text.setText(QStringLiteral("Мельница"));
    QVERIFY(!form::DroppedFile(text));
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(u"/tmp/a.txt"_s), QUrl::fromLocalFile(u"/tmp/b.txt"_s)});
    QVERIFY(!form::DroppedFile(two));
    QMimeData web;
    web.setUrls({QUrl(u"https://example.org/550000.txt"_s)});
    QVERIFY(!form::DroppedFile(web));

    // A broken file dropped onto the window is refused in a box, like a file opened at start.
    Drop(form, WritePassport("#v 1.0\r\n"));
    QCOMPARE(fixture.boxes().size(), size_t(1));
    QCOMPARE(fixture.boxes()[0].flags, kIconError);
    QCOMPARE(form::ReadForm(form), TPassport{});
}

SHELL_TEST_MAIN(OpenTest)
#include "open_test.moc"
