// The form's style draws the line edits' frames and the button's panel in parts: pixel for pixel
// as the application's style draws them whole, for every width, height and state, and on every
// page of the form.
#include "form_fixture.h"
#include "formstyle.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>

using formtest::FormFixture;

namespace {

// Where two pictures first differ, or an empty text where they are the same.
QString FirstDifference(const QImage& a, const QImage& b)
{
    // The sizes are compared first, so that the loops below can use one picture's bounds for both.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
        }
    }
    return {};
}

// Button and DefaultButton are drawn through the same primitive and differ only in the features
// set in the style option.
enum class Kind { Field, Button, DefaultButton };

// A line edit's frame or a button's panel drawn by `style` at (3, 2) on a page's colour,
// through a clip as a paint event's region cuts it, when `clip` is not empty.
QImage Drawn(const QStyle& style, Kind kind, const QStyleOption& option, const QRect& clip)
{
    // The picture leaves a margin of 3 pixels left and right and 2 above and below, so a 34 by 21
    // frame gets 40 by 25. Anything painted outside the frame's rectangle therefore shows up as a
    // difference too.
    QImage image(option.rect.width() + 6, option.rect.height() + 4, QImage::Format_RGB32);
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.translate(3, 2);
    // The clip is set after the translation and so counts from the frame's corner: a clip starting
    // at (5, 3) starts at pixel (8, 5) of the picture.
    if (!clip.isEmpty())
        painter.setClipRect(clip);
    style.drawPrimitive(kind == Kind::Field ? QStyle::PE_PanelLineEdit
                                            : QStyle::PE_PanelButtonCommand,
                        &option, &painter, nullptr);
    return image;
}

// The form's controls that the form's style draws in parts.
QList<QWidget*> DrawnInParts(const QWidget& form)
{
    // The search goes through all levels below the form, so controls on pages that are not in
    // front are found as well.
    QList<QWidget*> widgets;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget))
            widgets.append(widget);
    }
    return widgets;
}

QImage Grabbed(QWidget& page)
{
    // Both pictures are brought to one format without transparency, so that comparing pixel values
    // compares colours alone.
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The test table stores Kind in a QVariant, which needs this declaration. It has to stand outside
// any namespace, because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(Kind)

class FormStyleTest : public QObject {
    Q_OBJECT

private slots:
    void framesAreDrawnAsTheApplicationsStyleDrawsThem_data();
    void framesAreDrawnAsTheApplicationsStyleDrawsThem();
    void pagesAreDrawnAsTheApplicationsStyleDrawsThem();
};

// Three kinds, eight sizes and eight variants make 192 rows, each named after its kind, size and
// variant.
void FormStyleTest::framesAreDrawnAsTheApplicationsStyleDrawsThem_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("clip");
    const int enabled = QStyle::State_Enabled;
    const int focused = enabled | QStyle::State_HasFocus | QStyle::State_Active;
    const int readOnly = enabled | QStyle::State_ReadOnly;
    const int hovered = enabled | QStyle::State_MouseOver;
    const int disabled = QStyle::State_None;
    const int pressed = enabled | QStyle::State_Sunken;
    // A default QRect is empty, which Drawn() takes as no clip.
    const QRect whole;
    // This clip cuts through the frame instead of following its edges. At 20 pixels wide it
    // reaches past the right edge, since it runs from x 5 to 44.
    const QRect cutInto(5, 3, 40, 9);
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {
        {Kind::Field, "field"}, {Kind::Button, "button"}, {Kind::DefaultButton, "default"}};
    for (const auto& [kind, kindName] : kinds) {
        for (const QSize size : {QSize(34, 21), QSize(35, 21), QSize(121, 21), QSize(545, 21),
                                 QSize(329, 25), QSize(200, 13), QSize(200, 40), QSize(20, 21)}) {
            const QByteArray name = QByteArray(kindName) + ' ' + QByteArray::number(size.width()) +
                                    'x' + QByteArray::number(size.height());
            QTest::newRow(name + " enabled") << kind << size << enabled << whole;
            QTest::newRow(name + " focused") << kind << size << focused << whole;
            QTest::newRow(name + " read-only") << kind << size << readOnly << whole;
            QTest::newRow(name + " hovered") << kind << size << hovered << whole;
            QTest::newRow(name + " pressed") << kind << size << pressed << whole;
            QTest::newRow(name + " disabled") << kind << size << disabled << whole;
            QTest::newRow(name + " clipped") << kind << size << enabled << cutInto;
            QTest::newRow(name + " focused, clipped") << kind << size << focused << cutInto;
        }
    }
}

void FormStyleTest::framesAreDrawnAsTheApplicationsStyleDrawsThem()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);
    QFETCH(int, state);
    QFETCH(QRect, clip);
    QStyleOptionFrame frame;
    QStyleOptionButton button;
    // The style casts the option to the type that belongs to the primitive, so a field has to be
    // drawn with the frame option and a button with the button option. The reference lets the
    // shared members be set once for either.
    QStyleOption& option = kind == Kind::Field ? static_cast<QStyleOption&>(frame) : button;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State(state);
    option.palette = QApplication::palette();
    // Clearing the enabled flag does not change which colours the palette hands out. The colour
    // group has to be switched as well for the option to describe a disabled control.
    if (!(option.state & QStyle::State_Enabled))
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    frame.lineWidth = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (kind == Kind::DefaultButton)
        button.features = QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton;
    // Twice, so that the second drawing takes what the first one kept.
    for (int round = 0; round < 2; ++round) {
        const QString difference =
            FirstDifference(Drawn(form::FormStyle(), kind, option, clip),
                            Drawn(*QApplication::style(), kind, option, clip));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void FormStyleTest::pagesAreDrawnAsTheApplicationsStyleDrawsThem()
{
    FormFixture fixture;
    TForm1& form = fixture.form();
    // One field focused and one holding text, so that both states are drawn.
    auto* title = Named<QLineEdit>(form, "Title");
    QVERIFY(title);
    title->setText(QStringLiteral("Модель «Ветерок»"));
    title->setFocus();
    auto* pages = Named<QTabWidget>(form, "PageControl1");
    const QList<QWidget*> controls = DrawnInParts(form);
    // With an empty list the loops below would change no style, and each page would be compared
    // with itself and pass.
    QVERIFY(!controls.isEmpty());
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // This shows that the controls really use the form's style before the first picture is
        // taken. From the second page on it also confirms that the style was put back.
        for (QWidget* control : controls)
            QCOMPARE(control->style(), &form::FormStyle());
        const QImage inParts = Grabbed(form);
        // Without a style of its own a widget uses the application's. The same page, texts and
        // focus are thus drawn a second time with nothing but the style changed.
        for (QWidget* control : controls)
            control->setStyle(nullptr);
        const QImage whole = Grabbed(form);
        // The form's style is put back before the result is checked and the next page is shown,
        // because the next round's first picture depends on it.
        for (QWidget* control : controls)
            control->setStyle(&form::FormStyle());
        const QString difference = FirstDifference(inParts, whole);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("page %1: ").arg(page + 1) + difference));
    }
}

QTEST_MAIN(FormStyleTest)
#include "form_style_test.moc"
