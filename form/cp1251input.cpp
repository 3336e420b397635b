#include "cp1251input.h"

#include "passport/cp1251.h"
#include "replacementnotice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

namespace form {

namespace {

bool Representable(char32_t code)
{
    return passport::cp1251::ByteOf(code) >= 0;
}

Replacement ReplaceEach(const QString& text)
{
    Replacement result;
    result.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        const bool pair =
            unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(unit, text.at(i + 1)) : unit.unicode();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        // A lone surrogate is no character at all; it cannot be stored either.
        if (!unit.isSurrogate() || pair) {
            if (Representable(code)) {
                result.text += character;
                continue;
            }
        }
        result.text += QLatin1Char('?');
        if (!result.replaced.contains(character))
            result.replaced.append(character);
    }
    return result;
}

// The two kinds of field, as the guard needs them.
struct Field {
    QLineEdit* edit = nullptr;
    QPlainTextEdit* memo = nullptr;

    static Field Of(QObject* watched)
    {
        // A memo's mouse, menu and drop events arrive at its viewport.
        QObject* object = watched;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched->parent());
            memo && memo->viewport() == watched)
            object = memo;
        return {qobject_cast<QLineEdit*>(object), qobject_cast<QPlainTextEdit*>(object)};
    }

    QWidget* widget() const { return edit ? static_cast<QWidget*>(edit) : memo; }

    // Inserts at the cursor, over the selection, as typing does.
    void insert(const QString& text) const
    {
        if (edit)
            edit->insert(text);
        else
            memo->insertPlainText(text);
    }

    void paste() const
    {
        if (edit)
            edit->paste();
        else
            memo->paste();
    }

    QMenu* contextMenu(const QPoint& position) const
    {
        return edit ? edit->createStandardContextMenu() : memo->createStandardContextMenu(position);
    }
};

// Where the clipboard's text holds what cannot be stored, inserts it with "?" in its place and
// says so; otherwise leaves the paste to Qt and gives false.
bool PasteReplaced(const Field& field, QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    const Replacement replacement = ReplaceUnrepresentable(text);
    if (replacement.text == text)
        return false;
    field.insert(replacement.text);
    ShowReplacementNotice(*field.widget(), replacement.replaced);
    return true;
}

// The Paste item of a field's standard menu. Qt names it in a memo's menu; in an edit box's menu
// of this Qt it is known by its text, which Qt translates in the edit box's own context.
QAction* PasteAction(const QMenu& menu)
{
    if (auto* named = menu.findChild<QAction*>(QStringLiteral("edit-paste")))
        return named;
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == paste)
            return action;
    }
    return nullptr;
}

// Sends `copy` in place of the event that arrived and hands its outcome back to that event.
void SendInstead(QWidget* receiver, QEvent& arrived, QEvent& copy)
{
    QCoreApplication::sendEvent(receiver, &copy);
    arrived.setAccepted(copy.isAccepted());
}

class Cp1251Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const Field field = Field::Of(watched);
        if (!field.widget() || field.widget()->property("readOnly").toBool())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(field, static_cast<QKeyEvent&>(*event));
        case QEvent::InputMethod:
            return inputMethod(field, static_cast<QInputMethodEvent&>(*event));
        case QEvent::MouseButtonRelease:
            return selectionPaste(field, static_cast<QMouseEvent&>(*event));
        case QEvent::ContextMenu:
            return contextMenu(field, static_cast<QContextMenuEvent&>(*event));
        case QEvent::Drop:
            return drop(field, static_cast<QDropEvent&>(*event));
        default:
            return false;
        }
    }

private:
    static bool keyPress(const Field& field, QKeyEvent& key)
    {
        if (key.matches(QKeySequence::Paste))
            return PasteReplaced(field, QClipboard::Clipboard);
        const Replacement replacement = ReplaceUnrepresentable(key.text());
        if (replacement.text == key.text())
            return false;
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), replacement.text,
                       key.isAutoRepeat(), quint16(key.count()), key.device());
        SendInstead(field.widget(), key, copy);
        ShowReplacementNotice(*field.widget(), replacement.replaced);
        return true;
    }

    // An input method's preedit text is shown as composed; only what it commits is replaced.
    static bool inputMethod(const Field& field, QInputMethodEvent& event)
    {
        const Replacement replacement = ReplaceUnrepresentable(event.commitString());
        if (replacement.text == event.commitString())
            return false;
        QInputMethodEvent copy(event.preeditString(), event.attributes());
        copy.setCommitString(replacement.text, event.replacementStart(), event.replacementLength());
        SendInstead(field.widget(), event, copy);
        ShowReplacementNotice(*field.widget(), replacement.replaced);
        return true;
    }

    // The middle button pastes the X selection where the press put the cursor.
    static bool selectionPaste(const Field& field, QMouseEvent& mouse)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (mouse.button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        const QString text = clipboard->text(QClipboard::Selection);
        if (ReplaceUnrepresentable(text).text == text)
            return false;
        if (field.edit)
            field.edit->deselect();
        else
            field.memo->setTextCursor(field.memo->cursorForPosition(mouse.position().toPoint()));
        PasteReplaced(field, QClipboard::Selection);
        mouse.accept();
        return true;
    }

    // The field's own menu, with its Paste guarded like the keys.
    static bool contextMenu(const Field& field, QContextMenuEvent& event)
    {
        QMenu* menu = field.contextMenu(event.pos());
        if (!menu)
            return false;
        if (QAction* paste = PasteAction(*menu)) {
            QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
            QObject::connect(paste, &QAction::triggered, field.widget(), [field] {
                if (!PasteReplaced(field, QClipboard::Clipboard))
                    field.paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event.globalPos());
        event.accept();
        return true;
    }

    static bool drop(const Field& field, QDropEvent& event)
    {
        const QMimeData* data = event.mimeData();
        if (!data || !data->hasText())
            return false;
        const Replacement replacement = ReplaceUnrepresentable(data->text());
        if (replacement.text == data->text())
            return false;
        QMimeData text;
        text.setText(replacement.text);
        QDropEvent copy(event.position(), event.possibleActions(), &text, event.buttons(),
                        event.modifiers());
        copy.setDropAction(event.dropAction());
        // Sent where the dropped text was going: a memo takes drops on its viewport.
        SendInstead(field.edit ? static_cast<QWidget*>(field.edit) : field.memo->viewport(), event,
                    copy);
        event.setDropAction(copy.dropAction());
        ShowReplacementNotice(*field.widget(), replacement.replaced);
        return true;
    }
};

} // namespace

Replacement ReplaceUnrepresentable(const QString& text)
{
    Replacement replacement = ReplaceEach(text);
    if (replacement.replaced.isEmpty())
        return replacement;
    // Only text that needs a replacement is composed; all else stays exactly as it came.
    return ReplaceEach(text.normalized(QString::NormalizationForm_C));
}

void GuardCp1251Input(QWidget& root)
{
    auto* guard = new Cp1251Guard(&root);
    for (QLineEdit* edit : root.findChildren<QLineEdit*>())
        edit->installEventFilter(guard);
    for (QPlainTextEdit* memo : root.findChildren<QPlainTextEdit*>()) {
        memo->installEventFilter(guard);
        memo->viewport()->installEventFilter(guard);
    }
}

} // namespace form
