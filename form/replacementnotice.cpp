#include "replacementnotice.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>
#include <algorithm>

namespace form {

namespace {

constexpr qsizetype kNamedAtMost = 5;

QString Shown(const QString& character)
{
    const char32_t code = character.toUcs4().value(0);
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return QStringLiteral("U+%1").arg(quint32(code), 4, 16, QLatin1Char('0')).toUpper();
    default:
        return character;
    }
}

// The window's one notice, drawn like a tooltip over the controls below a field. It belongs to
// one field at a time and is withdrawn when the focus leaves that field.
class Notice : public QLabel {
public:
    explicit Notice(QWidget& host) : QLabel(&host)
    {
        setObjectName(kName);
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFrameShape(QFrame::Box);
        setMargin(2);
        setPalette(QToolTip::palette());
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        setAutoFillBackground(true);
        hide();
    }

    // The notice of the window that holds `field`. It lives on the window's scrolled contents,
    // where there are any, so that it scrolls with the field.
    static Notice& Of(QWidget& field)
    {
        QWidget* host = field.window();
        if (auto* area = qobject_cast<QScrollArea*>(host); area && area->widget())
            host = area->widget();
        auto* notice =
            dynamic_cast<Notice*>(host->findChild<QLabel*>(kName, Qt::FindDirectChildrenOnly));
        return notice ? *notice : *new Notice(*host);
    }

    // While the notice stands by the same field, it names every character replaced there.
    void showFor(QWidget& field, const QStringList& replaced)
    {
        if (owner_ != &field)
            withdraw();
        owner_ = &field;
        for (const QString& character : replaced) {
            if (!replaced_.contains(character))
                replaced_.append(character);
        }
        const QString text = ReplacementNoticeText(replaced_);
        field.installEventFilter(this);
        field.setAccessibleDescription(text);
        setText(text);
        adjustSize();
        placeBy(field);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == owner_ &&
            (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
            withdraw();
        return QLabel::eventFilter(watched, event);
    }

private:
    static constexpr QLatin1StringView kName{"ReplacementNotice"};

    // Below the field, or above it where the contents end; never beyond their sides.
    void placeBy(const QWidget& field)
    {
        const QWidget& host = *parentWidget();
        const QPoint top = field.mapTo(&host, QPoint(0, 0));
        int y = top.y() + field.height() + 1;
        if (y + height() > host.height())
            y = std::max(0, top.y() - height() - 1);
        move(std::clamp(top.x(), 0, std::max(0, host.width() - width())), y);
    }

    void withdraw()
    {
        hide();
        if (owner_) {
            owner_->setAccessibleDescription(QString());
            owner_->removeEventFilter(this);
        }
        owner_ = nullptr;
        replaced_.clear();
    }

    QPointer<QWidget> owner_;
    QStringList replaced_;
};

} // namespace

QString ReplacementNoticeText(const QStringList& replaced)
{
    QStringList quoted;
    for (const QString& character : replaced.first(std::min(replaced.size(), kNamedAtMost)))
        quoted.append(QStringLiteral("«%1»").arg(Shown(character)));
    if (replaced.size() == 1)
        return QStringLiteral("Символ %1 нельзя сохранить в паспорте и заменён на «?»")
            .arg(quoted.front());
    const QString more = replaced.size() > kNamedAtMost ? QStringLiteral(" и другие") : QString();
    return QStringLiteral("Символы %1%2 нельзя сохранить в паспорте и заменены на «?»")
        .arg(quoted.join(QStringLiteral(", ")), more);
}

void ShowReplacementNotice(QWidget& field, const QStringList& replaced)
{
    if (!replaced.isEmpty())
        Notice::Of(field).showFor(field, replaced);
}

} // namespace form
