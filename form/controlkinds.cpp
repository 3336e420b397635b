#include "controlkinds.h"

#include "shell/windowfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <limits>

namespace form {

namespace {

struct FontRole {
    QLatin1StringView name;
    int pixelSize;
    bool red;
};

constexpr FontRole kFontRoles[] = {
    {QLatin1StringView("heading"), 13, false},
    {QLatin1StringView("item"), 11, false},
    {QLatin1StringView("red item"), 11, true},
};

void ApplyFontRole(QWidget& widget)
{
    const QString role = widget.property("fontRole").toString();
    if (role.isEmpty())
        return;
    for (const FontRole& font : kFontRoles) {
        if (role != font.name)
            continue;
        widget.setFont(shell::WindowFont(font.pixelSize, true));
        if (font.red) {
            QPalette palette = widget.palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
                palette.setColor(group, QPalette::ButtonText, QColor(255, 0, 0));
            }
            widget.setPalette(palette);
        }
        return;
    }
    qWarning("Unknown font role %s on %s", qPrintable(role), qPrintable(widget.objectName()));
}

// A label that stands to the left of its field must not run into it, whatever the font's widths;
// if it would, it moves left by as much.
void KeepClearOfField(QLabel& label)
{
    constexpr int kGap = 2;
    const QWidget* field = label.buddy();
    if (!field || field->x() <= label.x() || field->y() > label.geometry().bottom() ||
        field->geometry().bottom() < label.y())
        return;
    const int overlap = label.x() + label.width() + kGap - field->x();
    if (overlap > 0)
        label.move(std::max(0, label.x() - overlap), label.y());
}

void ApplyKind(QLineEdit& edit)
{
    edit.setMaxLength(std::numeric_limits<int>::max());
}

void ApplyKind(QPlainTextEdit& memo)
{
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setTabChangesFocus(true);
}

void ApplyKind(QLabel& label)
{
    // The banner is a label too; it keeps its designed size, which clips the picture.
    if (!label.pixmap().isNull())
        return;
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(false);
    // The designed sizes fit the text; the text decides, so no caption is ever cut.
    label.resize(label.sizeHint());
    KeepClearOfField(label);
}

void ApplyKind(QPushButton& button)
{
    // Outside a dialog Qt presses a button by Enter only when it is an auto-default button.
    // There is no default button, so Enter in another control still presses nothing.
    button.setAutoDefault(true);
    button.setDefault(false);
}

void ApplyKind(QFrame& frame)
{
    // Only the panels: labels and memos are frames too.
    if (frame.metaObject() != &QFrame::staticMetaObject || frame.frameShape() != QFrame::Panel)
        return;
    // In the window's colour, so that the light edges of the raised bevel stand out from the
    // lighter page as well as the dark ones.
    frame.setBackgroundRole(QPalette::Button);
    frame.setAutoFillBackground(true);
}

// A radio button or check box takes a click anywhere inside its designed width, right of its
// caption too, not only on the mark and the text as Qt's styles have it.
class WholeControlClickStyle : public QProxyStyle {
public:
    // The same style as the rest of the window, in an instance of its own that this one owns.
    WholeControlClickStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override
    {
        if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

void ApplyClickArea(QWidget& root)
{
    const QList<QAbstractButton*> buttons = root.findChildren<QAbstractButton*>();
    QStyle* style = nullptr;
    for (QAbstractButton* button : buttons) {
        if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button))
            continue;
        if (!style) {
            // Created after the controls, so the form deletes it after them.
            style = new WholeControlClickStyle;
            style->setParent(&root);
        }
        button->setStyle(style);
    }
}

template <typename Kind> void ApplyToAll(QWidget& root)
{
    for (Kind* control : root.findChildren<Kind*>())
        ApplyKind(*control);
}

} // namespace

void ApplyControlKinds(QWidget& root)
{
    for (QWidget* widget : root.findChildren<QWidget*>())
        ApplyFontRole(*widget);
    // Labels are sized after their fonts are set.
    ApplyToAll<QLineEdit>(root);
    ApplyToAll<QPlainTextEdit>(root);
    ApplyToAll<QLabel>(root);
    ApplyToAll<QPushButton>(root);
    ApplyToAll<QFrame>(root);
    ApplyClickArea(root);
}

} // namespace form
