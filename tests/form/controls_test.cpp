// The controls as built: kinds, fit, fonts, banner, page tabs, panels, the click area of the
// radio buttons and the check box, and accessible names.
#include "form_fixture.h"
#include "passport/entries.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

using formtest::FormFixture;
using namespace passport;

namespace {

// Tells the controls a user fills in or presses from mere captions and containers. QAbstractButton
// takes in radio buttons, check boxes and push buttons alike. A null pointer is allowed and gives
// false, because qobject_cast returns null for null; labelsRunIntoNoControl relies on this.
bool IsEntryControl(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget);
}

// Searches the whole widget tree under the form, pages and panels included. A label that carries a
// pixmap, as Image1 does, has no text to measure or to name a control with, so it is dropped.
QList<QLabel*> TextLabels(const TForm1& form)
{
    QList<QLabel*> labels = form.findChildren<QLabel*>();
    labels.removeIf([](const QLabel* label) { return !label->pixmap().isNull(); });
    return labels;
}

// Asks Qt's accessibility layer, so the result is the name a screen reader would be given, not a
// property of the widget. A null widget, or one without an interface, gives an empty string. The
// interface stays owned by Qt's cache and must not be deleted here.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending. Each test, and each row of it, builds its own
// FormFixture, so clicks, typed text and the current page don't carry over to the next.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void everyFieldHasAControlOfItsKind();
    void labelsRunIntoNoControl();
    void textsFitTheirControls();
    void controlsLieInsideTheirParents();
    void fonts_data();
    void fonts();
    void bannerIsShownTopLeftUnscaled();
    void pageTabsShowTextOnly();
    void memosShowTheirVerticalBarOnly();
    void panelsShowTheirBevelOnAllSides_data();
    void panelsShowTheirBevelOnAllSides();
    void aClickInsideTheDesignedWidthChooses();
    void entryControlsAreNamedByTheirLabels();
    void noTwoFieldsShareAName();
    void controlsAreNamed_data();
    void controlsAreNamed();
};

// Ties the field table to the form: each entry of kFields must have a widget whose object name is
// the field's name and whose class suits the field's kind. The first mismatch ends the test, with
// the field's name as the message.
void ControlsTest::everyFieldHasAControlOfItsKind()
{
    FormFixture fixture;
    for (const Entry& field : kFields) {
        // The length is passed along with the pointer, so the name needs no terminating zero.
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        const QWidget* control = fixture.form().findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        switch (field.kind) {
        case FieldKind::Line:
            QVERIFY2(qobject_cast<const QLineEdit*>(control), qPrintable(name));
            break;
        case FieldKind::Memo:
            QVERIFY2(qobject_cast<const QPlainTextEdit*>(control), qPrintable(name));
            break;
        case FieldKind::Flag:
            // A flag is a radio button. The one exception is addsub, which may be a check box; a
            // check box under another name fails.
            QVERIFY2(
                qobject_cast<const QRadioButton*>(control) ||
                    (name == QLatin1String("addsub") && qobject_cast<const QCheckBox*>(control)),
                qPrintable(name));
            break;
        case FieldKind::Header:
            QFAIL("The header is no field");
        }
    }
}

// Compares a label only with its siblings, because geometry() is relative to the parent and
// rectangles from different parents can't be compared. Touching is allowed: a label at x 0 with
// width 10 covers pixels 0 to 9, so a control starting at 10 passes and one starting at 9 fails.
void ControlsTest::labelsRunIntoNoControl()
{
    FormFixture fixture;
    for (const QLabel* label : TextLabels(fixture.form())) {
        for (const QObject* sibling : label->parent()->children()) {
            // children() also returns objects that are not widgets. The cast turns those into
            // null, which IsEntryControl rejects before the pointer is used.
            const auto* control = qobject_cast<const QWidget*>(sibling);
            if (!IsEntryControl(control))
                continue;
            QVERIFY2(!label->geometry().intersects(control->geometry()),
                     qPrintable(label->objectName() + u" runs into "_s + control->objectName()));
        }
    }
}

// Fit is judged by width alone. Labels and push buttons must be at least as wide as their size
// hint; radio buttons and the check box get the narrower measure worked out below.
void ControlsTest::textsFitTheirControls()
{
    FormFixture fixture;
    for (const QLabel* label : TextLabels(fixture.form()))
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    for (const QAbstractButton* button : fixture.form().findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&fixture.form()) || button->text().isEmpty())
            continue;
        // A radio button's or check box's width is the design's: its mark and text must end
        // inside it, short of the margin that Qt's size hint keeps for a focus frame.
        int needs = button->sizeHint().width();
        if (qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents = button->style()->subElementRect(
                qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                          : QStyle::SE_CheckBoxContents,
                &option, button);
            // The contents rectangle starts after the mark and its gap, so its left edge plus the
            // text's width is where the text ends. With contents from x 18 and a text 90 pixels
            // wide, the button needs 108 pixels.
            needs = contents.left() + button->fontMetrics().horizontalAdvance(button->text());
        }
        QVERIFY2(button->width() >= needs, qPrintable(button->objectName()));
    }
}

void ControlsTest::controlsLieInsideTheirParents()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    for (QWidget* page : {Named<QWidget>(form, "TabSheet1"), Named<QWidget>(form, "TabSheet2"),
                          Named<QWidget>(form, "TabSheet3"), Named<QWidget>(form, "TabSheet4")}) {
        // The tab widget lays out the page it shows, so a page's rectangle can be relied on only
        // once the page is current.
        Named<QTabWidget>(form, "PageControl1")->setCurrentWidget(page);
        const QList<QWidget*> controls = page->findChildren<QWidget*>();
        for (const QWidget* control : controls) {
            // The search goes down through all levels, but a control is held only against its
            // direct parent, and only if that is the page or a frame. inherits() accepts
            // subclasses, and a memo is a QFrame too, so a memo's viewport is checked against the
            // memo. The inner parts of other controls are left to Qt.
            if (control->parentWidget() == page || control->parentWidget()->inherits("QFrame"))
                QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                         qPrintable(control->objectName()));
        }
    }
}

// The line heights are the design's label heights: the bitmap face's 13 and 16 pixel cells.
void ControlsTest::fonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("red");

    QTest::newRow("heading") << "Label2" << 16 << true << false;
    QTest::newRow("page heading") << "Label41" << 16 << true << false;
    QTest::newRow("item") << "Label4" << 13 << true << false;
    QTest::newRow("panel item") << "Label15" << 13 << true << false;
    QTest::newRow("red item") << "Button1" << 13 << true << true;
    QTest::newRow("window font label") << "Label9" << 13 << false << false;
    QTest::newRow("window font edit") << "c6c" << 13 << false << false;
    QTest::newRow("window font radio") << "rsub1" << 13 << false << false;
}

// Checks the font and colour that the widget ends up with, whether set on it or inherited. The
// family must be the form's own throughout, so the rows differ only in size, weight and colour.
void ControlsTest::fonts()
{
    QFETCH(QString, control);
    QFETCH(int, lineHeight);
    QFETCH(bool, bold);
    QFETCH(bool, red);

    FormFixture fixture;
    const QWidget* widget = fixture.form().findChild<QWidget*>(control);
    QCOMPARE(widget->fontMetrics().height(), lineHeight);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().family(), fixture.form().font().family());
    // The foreground role differs between kinds of widget, so the widget is asked which palette
    // entry its text uses.
    const QColor text = widget->palette().color(widget->foregroundRole());
    // Both sides are booleans, so a row that isn't red only demands some colour other than pure
    // red.
    QCOMPARE(text == QColor(255, 0, 0), red);
}

// Checks the banner twice: the pixmap the label holds must equal the picture file pixel for pixel,
// and a grab of the form must show it at the same place without scaling.
void ControlsTest::bannerIsShownTopLeftUnscaled()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    // The picture as drawn, decoded here from the file that the stored pixels are made of.
    const QImage banner(QStringLiteral(PASSPORT_BANNER_PICTURE));
    QCOMPARE(banner.size(), QSize(714, 110));
    QVERIFY(!banner.hasAlphaChannel());
    // The label is one pixel narrower and three pixels taller than the 714 by 110 picture.
    // Unscaled and at the top left, the picture loses its last column and leaves rows 110 to 112
    // uncovered.
    QCOMPARE(Named<QLabel>(form, "Image1")->geometry(), QRect(0, 0, 713, 113));
    // Both images are brought to one format first, so that a difference in how the pixels are
    // stored can't fail the comparison.
    QCOMPARE(
        Named<QLabel>(form, "Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        banner.convertToFormat(QImage::Format_RGB32));

    const QImage shown = form.controls().grab(QRect(0, 0, 713, 113)).toImage();
    // The first corner, the middle, and the last column shown in the picture's last row. Scaling
    // to the label's size or centring in it would shift the pixels under these points.
    for (const QPoint point : {QPoint(0, 0), QPoint(356, 55), QPoint(712, 109)})
        QCOMPARE(shown.pixelColor(point), banner.pixelColor(point));
    const QColor window = form.controls().palette().color(QPalette::Button);
    // The first and the last row below the picture must have the window's colour.
    for (int y : {110, 112})
        QCOMPARE(shown.pixelColor(300, y), window);
}

void ControlsTest::pageTabsShowTextOnly()
{
    FormFixture fixture;
    const QTabWidget* pages = Named<QTabWidget>(fixture.form(), "PageControl1");
    QCOMPARE(pages->count(), 4);
    for (int i = 0; i < pages->count(); ++i) {
        // The index counts from 0 and the captions from 1, so page 0 must read "Часть 1" and page
        // 3 "Часть 4".
        QCOMPARE(pages->tabText(i), QStringLiteral("Часть %1").arg(i + 1));
        QVERIFY(pages->tabIcon(i).isNull());
    }
}

// Tries each memo with more text than it can show and then with none. The vertical bar must be
// there both times, the horizontal one must stay away even for a line that can't be broken at a
// blank.
void ControlsTest::memosShowTheirVerticalBarOnly()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    for (QPlainTextEdit* memo :
         {Named<QPlainTextEdit>(form, "descr1"), Named<QPlainTextEdit>(form, "descr2"),
          Named<QPlainTextEdit>(form, "coldescr")}) {
        // isVisible() is true only when all the parents are shown too, so the memo's page has to
        // be current: TabSheet2 for coldescr, TabSheet1 for the other two.
        Named<QTabWidget>(form, "PageControl1")
            ->setCurrentWidget(memo == Named<QPlainTextEdit>(form, "coldescr")
                                   ? Named<QWidget>(form, "TabSheet2")
                                   : Named<QWidget>(form, "TabSheet1"));
        // 31 letters taken 12 times make one word of 372 letters. Unless the memo breaks lines
        // inside a word, this calls for a horizontal bar.
        memo->setPlainText(QStringLiteral("Безпробельнаяоченьдлиннаястрока").repeated(12));
        QVERIFY2(memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
        QVERIFY2(!memo->horizontalScrollBar()->isVisible(), qPrintable(memo->objectName()));
        memo->clear();
        // An empty memo has nothing to scroll, so a bar that appeared only when needed would be
        // gone by now.
        QVERIFY2(memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
    }
}

void ControlsTest::panelsShowTheirBevelOnAllSides_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("individual") << "rind";
    QTest::newRow("collective") << "rcol";
}

// The type of work clicked decides which panel is examined: rind goes with Panel1, rcol with
// Panel2. The pixels are read from a picture of the whole page, so the result includes whatever
// the page draws over or beside the panel.
void ControlsTest::panelsShowTheirBevelOnAllSides()
{
    QFETCH(QString, chosen);
    FormFixture fixture;
    TForm1& form = fixture.form();
    Named<QTabWidget>(form, "PageControl1")->setCurrentWidget(Named<QWidget>(form, "TabSheet2"));
    fixture.click(*form.findChild<QAbstractButton*>(chosen));
    QFrame* panel =
        chosen == u"rind" ? Named<QFrame>(form, "Panel1") : Named<QFrame>(form, "Panel2");

    // As drawn on the page: the light edges must stand out from the panel's face and the page.
    const QRect r = panel->geometry();
    const QImage page = Named<QWidget>(form, "TabSheet2")->grab().toImage();
    const QPalette& palette = panel->palette();
    const QRgb face = palette.color(QPalette::Button).rgb();
    QCOMPARE(face, form.palette().color(QPalette::Button).rgb());
    const QPoint middle = r.center();
    // Left of every field of the panel.
    QCOMPARE(page.pixelColor(r.left() + 4, middle.y()).rgb(), face);
    // For each side, the outermost pixel at its middle, the pixel next to it towards the centre,
    // and the palette role of the edge. Light at the top and left with dark at the bottom and
    // right makes a raised bevel. QRect's right() and bottom() are the last pixels inside: a panel
    // at x 10 with width 100 has its right edge at 109 and the inner pixel at 108.
    const struct {
        const char* side;
        QPoint edge;
        QPoint inside;
        QPalette::ColorRole role;
    } sides[] = {
        {"top", {middle.x(), r.top()}, {middle.x(), r.top() + 1}, QPalette::Light},
        {"left", {r.left(), middle.y()}, {r.left() + 1, middle.y()}, QPalette::Light},
        {"bottom", {middle.x(), r.bottom()}, {middle.x(), r.bottom() - 1}, QPalette::Dark},
        {"right", {r.right(), middle.y()}, {r.right() - 1, middle.y()}, QPalette::Dark},
    };
    for (const auto& side : sides) {
        QCOMPARE(page.pixelColor(side.edge).rgb(), palette.color(side.role).rgb());
        // The edge must also differ from the pixel beside it, so a bevel colour that merges with
        // the face doesn't pass.
        QVERIFY2(page.pixelColor(side.edge) != page.pixelColor(side.inside), side.side);
    }
}

// Clicks each radio button and check box near its right end and expects it to be chosen. Only
// points that Qt's own style would ignore count, since a click elsewhere would prove nothing about
// the wider click area.
void ControlsTest::aClickInsideTheDesignedWidthChooses()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    int clicked = 0;
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button))
            continue;
        // A button takes the click only on a page that is shown. This works for a button whose
        // direct parent is a page of the tab widget.
        Named<QTabWidget>(form, "PageControl1")->setCurrentWidget(button->parentWidget());
        // Right of the caption, inside the width the design gives: outside the mark and the
        // text, where Qt's own style takes no click. A caption that fills its control, as
        // "4. Информационные технологии" does, leaves no such place.
        const QPoint point(button->width() - 2, button->height() / 2);
        QStyleOptionButton option;
        option.initFrom(button);
        // initFrom() copies the rectangle, state and font metrics but not the text. Without it the
        // click area would be worked out for an empty caption and come out too small.
        option.text = button->text();
        // The application's style is asked, not the button's, so that a style set on the button
        // itself doesn't change the measure.
        const QRect qtClickArea = QApplication::style()->subElementRect(
            qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonClickRect
                                                : QStyle::SE_CheckBoxClickRect,
            &option, button);
        if (qtClickArea.contains(point))
            continue;
        ++clicked;
        QTest::mouseClick(button, Qt::LeftButton, {}, point);
        QVERIFY2(button->isChecked(), qPrintable(button->objectName()));
    }
    // Guards against passing with nothing tested, should every caption fill its control and every
    // button be skipped.
    QVERIFY(clicked > 0);
}

// Finds each text field's label through the label's buddy, then compares the label's text with the
// field's accessible name. A text field that is no label's buddy fails.
void ControlsTest::entryControlsAreNamedByTheirLabels()
{
    // By the label's text without a closing colon, after its block where it stands in one.
    FormFixture fixture;
    const QList<QLabel*> labels = TextLabels(fixture.form());
    for (const Entry& field : kFields) {
        if (!field.isText())
            continue;
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        auto* control = fixture.form().findChild<QWidget*>(name);
        const auto label = std::find_if(labels.begin(), labels.end(), [control](const QLabel* l) {
            return l->buddy() == control;
        });
        QVERIFY2(label != labels.end(), qPrintable(name + u" has no label"_s));
        QString caption = (*label)->text();
        // Chops one character or none: "Фамилия:" becomes "Фамилия", and a caption without a colon
        // stays as it is.
        caption.chop(caption.endsWith(u':') ? 1 : 0);
        const QString accessible = AccessibleName(control);
        // The block's name is not checked here, only that a colon and a blank part it from the
        // caption. For "Фамилия" both "Фамилия" and "Автор: Фамилия" pass.
        QVERIFY2(accessible == caption || accessible.endsWith(QStringLiteral(": ") + caption),
                 qPrintable(name + u": "_s + accessible));
    }
    // Two names are checked in full, one with its block in front and one that is the caption
    // alone.
    QCOMPARE(AccessibleName(Named<QLineEdit>(fixture.form(), "tcho")),
             QStringLiteral("Руководитель: Отчество"));
    QCOMPARE(AccessibleName(Named<QPlainTextEdit>(fixture.form(), "descr2")),
             QStringLiteral("1.4. Порядок знакомства с работой"));
}

// Captions such as "Фамилия" recur from block to block, so only the block in front tells the
// fields apart for someone who can't see the form.
void ControlsTest::noTwoFieldsShareAName()
{
    FormFixture fixture;
    // Maps an accessible name to the field that has it, so that a failure can name both fields. An
    // empty name counts like any other: a second field without a name fails.
    QHash<QString, QString> owners;
    for (const Entry& field : kFields) {
        if (!field.isText())
            continue;
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        const QString accessible = AccessibleName(fixture.form().findChild<QWidget*>(name));
        QVERIFY2(!owners.contains(accessible),
                 qPrintable(name + u" and "_s + owners.value(accessible) + u": "_s + accessible));
        owners.insert(accessible, name);
    }
}

// Every field is named by its caption without a colon, after its block where it stands in one;
// the save button by its caption.
void ControlsTest::controlsAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("public address") << "pubaddress"
                                    << "Публичная контактная информация: Почтовый адрес";
    QTest::newRow("public e-mail") << "pubemail"
                                   << "Публичная контактная информация: E-mail";
    QTest::newRow("author") << "indf"
                            << "Автор: Фамилия";
    QTest::newRow("author's class") << "indc"
                                    << "Автор: Класс";
    QTest::newRow("member 1") << "c1f"
                              << "Участник 1: Фамилия";
    QTest::newRow("member 2") << "c2i"
                              << "Участник 2: Имя";
    QTest::newRow("member 6") << "c6c"
                              << "Участник 6: Класс";
    QTest::newRow("teacher") << "tchi"
                             << "Руководитель: Имя";
    QTest::newRow("teacher's postal code") << "tchindex"
                                           << "Руководитель: Почтовый индекс";
    QTest::newRow("teacher's e-mail") << "tchemail"
                                      << "Руководитель: E-mail";
    QTest::newRow("school's address") << "schaddress"
                                      << "Учреждение: Почтовый адрес";
    QTest::newRow("school's e-mail") << "schemail"
                                     << "Учреждение: E-mail";
    QTest::newRow("teacher's patronymic") << "tcho"
                                          << "Руководитель: Отчество";
    // Stands in no block, so the caption is the whole name.
    QTest::newRow("identifier") << "ID"
                                << "Идентификатор работы";
    // For a choice, the name of the group comes first and the caption keeps its own number.
    QTest::newRow("section") << "rsub4"
                             << "Раздел фестиваля: 4. Информационные технологии";
    QTest::newRow("extra section") << "addsub"
                                   << "Раздел фестиваля: 8. В помощь учителю";
    QTest::newRow("individual") << "rind"
                                << "Тип работы: Индивидуальная";
    QTest::newRow("collective") << "rcol"
                                << "Тип работы: Коллективная";
    QTest::newRow("save") << "Button1"
                          << "Записать файл с электронным паспортом работы";
}

// Demands the exact name, block included, where entryControlsAreNamedByTheirLabels accepts any
// block; it also covers the choices and the save button. A control that isn't found gives an empty
// name and fails the comparison.
void ControlsTest::controlsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    FormFixture fixture;
    QCOMPARE(AccessibleName(fixture.form().findChild<QWidget*>(control)), name);
}

// Makes the main function, which creates the QApplication that widgets need and runs the slots.
// The class with Q_OBJECT is defined in a source file, so its generated code has to be included
// after it.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
