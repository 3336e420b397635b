// The window's face against the layout: at a device-pixel ratio of 1 every label as wide as the
// design gives it in the bitmap face, at any ratio every caption inside its control and no text
// over its neighbour's, the face that follows the window from screen to screen, and message boxes
// in the desktop's font. The designed sizes are read from the form's .ui files, which the form is
// built from.
#include "form_fixture.h"
#include "shell/messagebox.h"
#include "shell/windowfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QXmlStreamReader>

using formtest::FormFixture;
using namespace Qt::StringLiterals;

namespace {

// Every control of the .ui files by name, with the geometry the design gives it.
QHash<QString, QRect> DesignedGeometries()
{
    QHash<QString, QRect> geometries;
    const QDir folder(QStringLiteral(PASSPORT_FORM_UI_DIR));
    for (const QString& file : folder.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
        QFile ui(folder.filePath(file));
        if (!ui.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s", qPrintable(ui.fileName()));
        QXmlStreamReader xml(&ui);
        QStringList widgets;
        QString property;
        QRect rect;
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView name = xml.name();
            if (xml.isStartElement()) {
                if (name == u"widget")
                    widgets.append(xml.attributes().value(QLatin1String("name")).toString());
                else if (name == u"property")
                    property = xml.attributes().value(QLatin1String("name")).toString();
                else if (property == u"geometry" && name == u"x")
                    rect.moveLeft(xml.readElementText().toInt());
                else if (property == u"geometry" && name == u"y")
                    rect.moveTop(xml.readElementText().toInt());
                else if (property == u"geometry" && name == u"width")
                    rect.setWidth(xml.readElementText().toInt());
                else if (property == u"geometry" && name == u"height")
                    rect.setHeight(xml.readElementText().toInt());
            } else if (xml.isEndElement()) {
                if (name == u"widget")
                    widgets.removeLast();
                else if (name == u"property" && property == u"geometry" && !widgets.isEmpty())
                    geometries.insert(widgets.last(), std::exchange(rect, QRect()));
                if (name == u"property")
                    property.clear();
            }
        }
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(ui.fileName()), qPrintable(xml.errorString()));
    }
    return geometries;
}

QList<QLabel*> TextLabels(const QWidget& root)
{
    QList<QLabel*> labels = root.findChildren<QLabel*>();
    labels.removeIf([](const QLabel* label) { return !label->pixmap().isNull(); });
    return labels;
}

// The radio buttons and the check box.
QList<QAbstractButton*> MarkedButtons(const QWidget& root)
{
    QList<QAbstractButton*> buttons = root.findChildren<QAbstractButton*>();
    buttons.removeIf([](const QAbstractButton* button) {
        return !qobject_cast<const QRadioButton*>(button) &&
               !qobject_cast<const QCheckBox*>(button);
    });
    return buttons;
}

// Where a radio button's or check box's caption ends, from the control's left edge.
int CaptionEnd(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button);
    const QRect contents = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    return contents.left() + button.fontMetrics().horizontalAdvance(button.text());
}

// Where a control shows its text, in its parent: a label's or field's whole rectangle, a radio
// button's or check box's mark and caption on their line. Empty for the rest.
QRect TextArea(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->pixmap().isNull() ? label->geometry() : QRect();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (!qobject_cast<const QRadioButton*>(button) && !qobject_cast<const QCheckBox*>(button))
            return button->geometry();
        const int line = std::max(button->fontMetrics().height(),
                                  button->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        return QRect(button->x(), button->y() + (button->height() - line) / 2, CaptionEnd(*button),
                     line);
    }
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget))
        return widget.geometry();
    return {};
}

QString Where(const QWidget& widget)
{
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(widget.objectName())
        .arg(widget.x())
        .arg(widget.y())
        .arg(widget.width())
        .arg(widget.height());
}

bool AtRatioOne(const QWidget& widget)
{
    return widget.devicePixelRatioF() == 1.0;
}

} // namespace

class FaceTest : public QObject {
    Q_OBJECT

private slots:
    void labelsAreAsWideAsDesigned();
    void captionsFitTheirDesignedWidths();
    void noTextRunsIntoItsNeighbour();
    void typedTextFitsItsField();
    void faceFollowsTheScreen();
    void messageBoxesKeepTheDesktopFont();
};

// Regular labels within a pixel of the design, bold ones within two: a bold bitmap face is
// measured by the way it was emboldened, and the design's counts one pixel more per label.
void FaceTest::labelsAreAsWideAsDesigned()
{
    FormFixture fixture;
    if (!AtRatioOne(fixture.form()))
        QSKIP("The design's widths hold at a device-pixel ratio of 1");
    const QHash<QString, QRect> designed = DesignedGeometries();
    QStringList wrong;
    int counted = 0;
    int exact = 0;
    for (const QLabel* label : TextLabels(fixture.form())) {
        const QRect design = designed.value(label->objectName());
        QVERIFY2(design.isValid(), qPrintable(label->objectName() + u" is not in the design"_s));
        const bool bold = label->font().bold();
        const int off = label->width() - design.width();
        ++counted;
        exact += off == 0 ? 1 : 0;
        if (std::abs(off) > (bold ? 2 : 1) || label->height() != design.height() ||
            label->pos() != design.topLeft())
            wrong.append(QStringLiteral("%1 \"%2\" (%3): %4x%5 at %6,%7, designed %8x%9 at %10,%11")
                             .arg(label->objectName(), label->text(),
                                  bold ? QStringLiteral("bold") : QStringLiteral("regular"))
                             .arg(label->width())
                             .arg(label->height())
                             .arg(label->x())
                             .arg(label->y())
                             .arg(design.width())
                             .arg(design.height())
                             .arg(design.x())
                             .arg(design.y()));
    }
    qInfo("%d labels, %d exactly as wide as designed, in %s", counted, exact,
          qPrintable(QFontInfo(fixture.form().font()).family()));
    QVERIFY2(counted > 0, "no labels");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// The design fixes the radio buttons' and the check box's widths; each caption, mark and text,
// ends inside its control. The save button's caption fits as well.
void FaceTest::captionsFitTheirDesignedWidths()
{
    FormFixture fixture;
    const QHash<QString, QRect> designed = DesignedGeometries();
    QStringList wrong;
    for (const QAbstractButton* button : MarkedButtons(fixture.form())) {
        const QRect design = designed.value(button->objectName());
        if (button->size() != design.size() || CaptionEnd(*button) > button->width() ||
            button->fontMetrics().height() > button->height())
            wrong.append(QStringLiteral("%1: caption ends at %2, designed %3x%4")
                             .arg(Where(*button))
                             .arg(CaptionEnd(*button))
                             .arg(design.width())
                             .arg(design.height()));
    }
    const auto* save = Named<QPushButton>(fixture.form(), "Button1");
    if (save->width() < save->sizeHint().width() || save->height() < save->sizeHint().height())
        wrong.append(Where(*save) + QStringLiteral(" needs %1x%2")
                                        .arg(save->sizeHint().width())
                                        .arg(save->sizeHint().height()));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// No control that shows text covers another one beside it, and labels show all of theirs.
void FaceTest::noTextRunsIntoItsNeighbour()
{
    FormFixture fixture;
    QWidget& controls = fixture.form().controls();
    QList<QWidget*> parents{&controls};
    for (QWidget* widget : controls.findChildren<QWidget*>()) {
        if (!parents.contains(widget->parentWidget()))
            parents.append(widget->parentWidget());
    }
    QStringList wrong;
    for (const QWidget* parent : parents) {
        QList<const QWidget*> texts;
        for (const QObject* child : parent->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && !widget->isHidden() && !TextArea(*widget).isEmpty())
                texts.append(widget);
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                if (TextArea(*texts[i]).intersects(TextArea(*texts[j])))
                    wrong.append(Where(*texts[i]) + QStringLiteral(" covers ") + Where(*texts[j]));
            }
            if (const auto* label = qobject_cast<const QLabel*>(texts[i])) {
                const QSize needs = label->sizeHint();
                if (label->width() < needs.width() || label->height() < needs.height() ||
                    !parent->rect().contains(label->geometry()))
                    wrong.append(
                        Where(*label) +
                        QStringLiteral(" needs %1x%2").arg(needs.width()).arg(needs.height()));
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// A line of the window's font fits the edit boxes of the designed height.
void FaceTest::typedTextFitsItsField()
{
    FormFixture fixture;
    for (const QLineEdit* edit : fixture.form().findChildren<QLineEdit*>()) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        QVERIFY2(edit->fontMetrics().height() <= contents.height(),
                 qPrintable(Where(*edit) + QStringLiteral(": %1 px of text in %2 px")
                                               .arg(edit->fontMetrics().height())
                                               .arg(contents.height())));
    }
}

// Moved from a screen of ratio 1 to one of ratio 2 and back, the window changes to the outline
// face and then to the bitmap face again, with its labels at their designed places and widths.
void FaceTest::faceFollowsTheScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto find = [&screens](qreal ratio) {
        const auto it = std::find_if(screens.begin(), screens.end(), [ratio](const QScreen* s) {
            return s->devicePixelRatio() == ratio;
        });
        return it == screens.end() ? nullptr : *it;
    };
    QScreen* single = find(1.0);
    QScreen* doubled = find(2.0);
    if (!single || !doubled)
        QSKIP("Needs a screen of ratio 1 and one of ratio 2");

    FormFixture fixture;
    TForm1& form = fixture.form();
    const QHash<QString, QRect> designed = DesignedGeometries();
    const auto faceIs = [&form](const QString& family) {
        return QFontInfo(form.font()).family() == family &&
               QFontInfo(Named<QLabel>(form, "Label2")->font()).family() == family &&
               QFontInfo(Named<QLabel>(form, "Label41")->font()).family() == family;
    };
    const QString bitmap = shell::kBitmapFamily.toString();
    QVERIFY(faceIs(bitmap));

    form.move(doubled->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(form.screen(), doubled);
    QTRY_VERIFY(!faceIs(bitmap));
    const QString outline = QFontInfo(form.font()).family();
    QVERIFY(faceIs(outline));
    QCOMPARE(QFontInfo(Named<QLabel>(form, "Label2")->font()).pixelSize(), 13);
    const QLabel* email = Named<QLabel>(form, "Label10");
    QCOMPARE(email->width(), email->sizeHint().width());

    form.move(single->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(form.screen(), single);
    QTRY_VERIFY(faceIs(bitmap));
    for (const QLabel* label : TextLabels(form)) {
        const QRect design = designed.value(label->objectName());
        QVERIFY2(label->pos() == design.topLeft(), qPrintable(Where(*label)));
        QVERIFY2(std::abs(label->width() - design.width()) <= 2, qPrintable(Where(*label)));
    }
}

// The boxes belong to no window, so the form's face does not reach them.
void FaceTest::messageBoxesKeepTheDesktopFont()
{
    const QFont desktop = QApplication::font();
    FormFixture fixture;
    QCOMPARE(QApplication::font(), desktop);
    const auto box = shell::CreateMessageBox("\xce\xf8\xe8\xe1\xea\xe0", "passport", 16);
    QCOMPARE(box->font(), desktop);
    QCOMPARE(QFontInfo(box->font()).family(), QFontInfo(desktop).family());
    if (AtRatioOne(fixture.form()))
        QVERIFY(QFontInfo(box->font()).family() != shell::kBitmapFamily);
}

QTEST_MAIN(FaceTest)
#include "face_test.moc"
