#include "replacementnotice.h"

#include "fieldinput.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <vector>

namespace form {

namespace {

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

    // While the notice stands by the same field, it tells everything changed there.
    void showFor(QWidget& field, const QStringList& replaced, std::size_t joinedBreaks)
    {
        if (owner_ != &field)
            withdraw();
        owner_ = &field;
        for (const QString& character : replaced) {
            if (!replaced_.contains(character))
                replaced_.append(character);
        }
        joinedBreaks_ += joinedBreaks;
        const QString text = FieldNoticeText(replaced_, joinedBreaks_);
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
        joinedBreaks_ = 0;
    }

    QPointer<QWidget> owner_;
    QStringList replaced_;
    std::size_t joinedBreaks_ = 0;
};

} // namespace

QString FieldNoticeText(const QStringList& replaced, std::size_t joinedBreaks)
{
    std::vector<std::u16string> characters;
    for (const QString& character : replaced)
        characters.push_back(character.toStdU16String());
    return QString::fromStdU16String(
        passport::FieldNoticeText(characters, joinedBreaks, QtUnicode()));
}

void ShowFieldNotice(QWidget& field, const QStringList& replaced, std::size_t joinedBreaks)
{
    if (!replaced.isEmpty() || joinedBreaks > 0)
        Notice::Of(field).showFor(field, replaced, joinedBreaks);
}

} // namespace form
