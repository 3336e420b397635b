#include "controlkinds.h"

#include "formstyle.h"
#include "frontend/labels.h"
#include "shell/windowfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <algorithm>
#include <limits>

namespace form {

namespace {

struct FontRole {
    QLatin1StringView name;
    int characterHeight;
    bool red;
};

constexpr FontRole kFontRoles[] = {
    {QLatin1StringView("heading"), 13, false},
    {QLatin1StringView("item"), 11, false},
    {QLatin1StringView("red item"), 11, true},
};

// The character height of the window's own font.
constexpr int kWindowCharacterHeight = 11;

void ApplyFontRole(QWidget& widget, shell::WindowFace face)
{
    const QString role = widget.property("fontRole").toString();
    if (role.isEmpty())
        return;
    for (const FontRole& font : kFontRoles) {
        if (role != font.name)
            continue;
        widget.setFont(shell::WindowFont(face, font.characterHeight, true));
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

// Where the design puts a label that had to move, so that a later fit, in another face, starts
// from there again.
constexpr char kDesignedPosition[] = "designedPosition";

// A label that stands to the left of its field must not run into it, whatever the font's widths;
// if it would, it moves left by as much. The design sets some labels' ends right against their
// fields: those stay.
void KeepClearOfField(QLabel& label)
{
    const QWidget* field = label.buddy();
    if (!field)
        return;
    const auto rect = [](const QRect& r) {
        return frontend::Rect{r.x(), r.y(), r.width(), r.height()};
    };
    const int left = frontend::LeftClearOfField(rect(label.geometry()), rect(field->geometry()));
    if (left != label.x()) {
        if (!label.property(kDesignedPosition).isValid())
            label.setProperty(kDesignedPosition, label.pos());
        label.move(left, label.y());
    }
}

// The size of a plain-text label's one line of text, which is its size hint, from a single layout
// of the text: Qt's size hint lays the text out three times, for its minimum size hint as well.
QSize OneLineSize(QLabel& label)
{
    label.ensurePolished();
    const QFontMetrics metrics = label.fontMetrics();
    const QString text = label.text();
    const Qt::Alignment align = QStyle::visualAlignment(
        text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label.alignment());
    int horizontal = 2 * label.margin();
    int vertical = horizontal;
    // Without an indent of its own, a framed label is indented by an "x" less its margins.
    const int indent = label.indent() < 0 && label.frameWidth() > 0
                           ? metrics.horizontalAdvance(u'x') - 2 * label.margin()
                           : label.indent();
    if (indent > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indent;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indent;
    }
    int flags = int(align & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    // A label that names a field shows the shortcut of an ampersand in its text.
    if (label.buddy() && text.contains(u'&')) {
        flags |= Qt::TextShowMnemonic;
        QStyleOption option;
        option.initFrom(&label);
        if (!label.style()->styleHint(QStyle::SH_UnderlineShortcut, &option, &label))
            flags |= Qt::TextHideMnemonic;
    }
    const QMargins contents = label.contentsMargins();
    const QSize margins(contents.left() + contents.right(), contents.top() + contents.bottom());
    // Unwrapped text is laid out in a box 2000 pixels wide, as Qt's size hint lays it out.
    const int width = std::max(2000, label.minimumWidth()) - horizontal - margins.width();
    const QRect bounds = metrics.boundingRect(0, 0, width, 2000, flags, text);
    return (QSize(bounds.width() + horizontal, bounds.height() + vertical) + margins)
        .expandedTo(label.minimumSize());
}

// The designed sizes fit the text; the text decides, so no caption is ever cut.
void FitToText(QLabel& label)
{
    const QVariant designed = label.property(kDesignedPosition);
    if (designed.isValid())
        label.move(designed.toPoint());
    label.resize(OneLineSize(label));
    KeepClearOfField(label);
}

void ApplyKind(QLineEdit& edit)
{
    edit.setMaxLength(std::numeric_limits<int>::max());
    edit.setStyle(&FormStyle());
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
    FitToText(label);
}

void ApplyKind(QPushButton& button)
{
    // Outside a dialog Qt presses a button by Enter only when it is an auto-default button.
    // There is no default button, so Enter in another control still presses nothing.
    button.setAutoDefault(true);
    button.setDefault(false);
    button.setStyle(&FormStyle());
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

void ApplyClickArea(QWidget& root)
{
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            button->setStyle(&FormStyle());
    }
}

template <typename Kind> void ApplyToAll(QWidget& root)
{
    for (Kind* control : root.findChildren<Kind*>())
        ApplyKind(*control);
}

// Keeps a window in the face that suits the screen it stands on. A bitmap face cannot follow a
// screen that draws other than one device pixel for each pixel of the layout, so when the window
// moves onto such a screen, or off it, its font, the fonts of its roles and the sizes of its
// labels change to the other face.
class WindowFaceWatch : public QObject {
    Q_OBJECT

public:
    explicit WindowFaceWatch(QWidget& window)
        : QObject(&window), window_(window), face_(shell::WindowFaceFor(window.devicePixelRatioF()))
    {
        window.setFont(shell::WindowFont(face_, kWindowCharacterHeight));
        window.installEventFilter(this);
    }

    shell::WindowFace face() const { return face_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // Until it is shown, a window knows no screen of its own.
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
            if (watched == &window_)
                follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow()
    {
        const shell::WindowFace face = shell::WindowFaceFor(window_.devicePixelRatioF());
        if (face == face_)
            return;
        face_ = face;
        window_.setFont(shell::WindowFont(face_, kWindowCharacterHeight));
        for (QWidget* widget : window_.findChildren<QWidget*>())
            ApplyFontRole(*widget, face_);
        for (QLabel* label : window_.findChildren<QLabel*>()) {
            if (label->pixmap().isNull())
                FitToText(*label);
        }
    }

    QWidget& window_;
    shell::WindowFace face_;
};

// The face that the window holding `widget` is kept in, or where none keeps it, the one for the
// widget's screen.
shell::WindowFace FaceOf(const QWidget& widget)
{
    const auto* watch =
        widget.window()->findChild<const WindowFaceWatch*>(QString(), Qt::FindDirectChildrenOnly);
    return watch ? watch->face() : shell::WindowFaceFor(widget.devicePixelRatioF());
}

} // namespace

void UseWindowFace(QWidget& window)
{
    if (!window.findChild<WindowFaceWatch*>(QString(), Qt::FindDirectChildrenOnly))
        new WindowFaceWatch(window);
}

WindowFontAsDefault::WindowFontAsDefault(const QWidget& window) : desktop_(QGuiApplication::font())
{
    // QGuiApplication's own: QApplication's would tell every widget of the change, and drop the
    // desktop's fonts for particular kinds of widget.
    QGuiApplication::setFont(window.font());
}

WindowFontAsDefault::~WindowFontAsDefault()
{
    QGuiApplication::setFont(desktop_);
}

void ApplyControlKinds(QWidget& root)
{
    const shell::WindowFace face = FaceOf(root);
    for (QWidget* widget : root.findChildren<QWidget*>())
        ApplyFontRole(*widget, face);
    // Labels are sized after their fonts are set.
    ApplyToAll<QLineEdit>(root);
    ApplyToAll<QPlainTextEdit>(root);
    ApplyToAll<QLabel>(root);
    ApplyToAll<QPushButton>(root);
    ApplyToAll<QFrame>(root);
    ApplyClickArea(root);
}

} // namespace form

#include "controlkinds.moc"
