#include "fieldinput.h"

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
#include <QPointer>
#include <algorithm>

namespace form {

namespace {

std::u16string Composed(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size()))
        .toString()
        .normalized(QString::NormalizationForm_C)
        .toStdU16String();
}

bool Invisible(char32_t code)
{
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
        return true;
    default:
        return false;
    }
}

bool HasLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return passport::IsLineBreak(c.unicode()); });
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
    passport::FieldKind kind() const
    {
        return edit ? passport::FieldKind::Line : passport::FieldKind::Memo;
    }

    // The text as this field holds it.
    FieldText guarded(const QString& text) const { return ForField(text, kind()); }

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

// Says beside the field what it changed, if anything.
void Notify(const Field& field, const FieldText& guarded)
{
    ShowFieldNotice(*field.widget(), guarded.replaced, guarded.joinedBreaks);
}

// Where the field cannot hold the clipboard's text as it is, inserts it as the field holds it and
// says so; otherwise leaves the paste to Qt and gives false.
bool PasteGuarded(const Field& field, QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    const FieldText guarded = field.guarded(text);
    if (guarded.text == text)
        return false;
    field.insert(guarded.text);
    Notify(field, guarded);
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

class FieldGuard : public QObject {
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
            return PasteGuarded(field, QClipboard::Clipboard);
        // Enter is a key, not text: a memo starts a new line, and an edit box takes no break.
        if (HasLineBreak(key.text()))
            return false;
        const FieldText guarded = field.guarded(key.text());
        if (guarded.text == key.text())
            return false;
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), guarded.text,
                       key.isAutoRepeat(), quint16(key.count()), key.device());
        SendInstead(field.widget(), key, copy);
        Notify(field, guarded);
        return true;
    }

    // An input method's preedit text is shown as composed; only what it commits is guarded.
    static bool inputMethod(const Field& field, QInputMethodEvent& event)
    {
        const FieldText guarded = field.guarded(event.commitString());
        if (guarded.text == event.commitString())
            return false;
        QInputMethodEvent copy(event.preeditString(), event.attributes());
        copy.setCommitString(guarded.text, event.replacementStart(), event.replacementLength());
        SendInstead(field.widget(), event, copy);
        Notify(field, guarded);
        return true;
    }

    // The middle button pastes the X selection where the press put the cursor.
    static bool selectionPaste(const Field& field, QMouseEvent& mouse)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (mouse.button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        const QString text = clipboard->text(QClipboard::Selection);
        if (field.guarded(text).text == text)
            return false;
        if (field.edit)
            field.edit->deselect();
        else
            field.memo->setTextCursor(field.memo->cursorForPosition(mouse.position().toPoint()));
        PasteGuarded(field, QClipboard::Selection);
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
                if (!PasteGuarded(field, QClipboard::Clipboard))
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
        const FieldText guarded = field.guarded(data->text());
        if (guarded.text == data->text())
            return false;
        QMimeData text;
        text.setText(guarded.text);
        QDropEvent copy(event.position(), event.possibleActions(), &text, event.buttons(),
                        event.modifiers());
        copy.setDropAction(event.dropAction());
        // Sent where the dropped text was going: a memo takes drops on its viewport.
        SendInstead(field.edit ? static_cast<QWidget*>(field.edit) : field.memo->viewport(), event,
                    copy);
        event.setDropAction(copy.dropAction());
        Notify(field, guarded);
        return true;
    }
};

// Text that reaches an edit box by no event, set by code (Qt's accessibility interface, a
// program's own setText), holds no line break either. It replaces the edit box's text; the
// notice shows where the user is in that field.
void GuardSetText(QLineEdit& edit)
{
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [field = QPointer(&edit)] {
        if (!field || !HasLineBreak(field->text()))
            return;
        const FieldText guarded = ForField(field->text(), passport::FieldKind::Line);
        const int cursor = field->cursorPosition();
        field->setText(guarded.text);
        field->setCursorPosition(std::min(cursor, int(guarded.text.size())));
        if (field->hasFocus())
            ShowFieldNotice(*field, guarded.replaced, guarded.joinedBreaks);
    });
}

} // namespace

const passport::UnicodeFacts& QtUnicode()
{
    static constexpr passport::UnicodeFacts kQt{Composed, Invisible};
    return kQt;
}

FieldText ForField(const QString& text, passport::FieldKind kind)
{
    const passport::FieldInput input =
        passport::ForField(std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())),
                           kind, QtUnicode());
    FieldText guarded{QString::fromStdU16String(input.text), {}, input.joinedBreaks};
    for (const std::u16string& character : input.replaced)
        guarded.replaced.append(QString::fromStdU16String(character));
    return guarded;
}

void GuardFieldInput(QWidget& root)
{
    auto* guard = new FieldGuard(&root);
    for (QLineEdit* edit : root.findChildren<QLineEdit*>()) {
        edit->installEventFilter(guard);
        GuardSetText(*edit);
    }
    for (QPlainTextEdit* memo : root.findChildren<QPlainTextEdit*>()) {
        memo->installEventFilter(guard);
        memo->viewport()->installEventFilter(guard);
    }
}

} // namespace form
