/*
 * Lets the shared front-end code read and change the Qt form without knowing Qt. A designed
 * control is turned into its widget by name, and a widget back into its control by object name;
 * text, check marks, visibility, page and focus then go straight to that widget, so no copy of the
 * form's state is kept here.
 */
#include "qtcontrols.h"

#include "fillform.h"
#include "readform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace form {

namespace {

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToUtf16(const QString& text)
{
    return text.toStdU16String();
}

} // namespace

QtControls::QtControls(const QWidget& form) : form_(form), index_(form) {}

QWidget* QtControls::widget(const frontend::Control& control) const
{
    return index_.widget(control.name);
}

const frontend::Control* QtControls::controlOf(const QWidget* widget) const
{
    // Climbs from the widget to the nearest ancestor with a designed name, so focus on an inner
    // part of a control counts as focus on that control. The form itself is never matched: passing
    // it, or null, gives nullptr.
    for (const QWidget* w = widget; w && w != &form_; w = w->parentWidget()) {
        if (const frontend::Control* control =
                frontend::FindDesigned(w->objectName().toStdString()))
            return control;
    }
    return nullptr;
}

QTabWidget& QtControls::pages() const
{
    return get<QTabWidget>(frontend::Designed("PageControl1"));
}

std::u16string QtControls::text(const frontend::Control& field) const
{
    if (field.kind == frontend::Kind::Memo)
        return ToUtf16(MemoText(get<const QPlainTextEdit>(field)));
    return ToUtf16(get<const QLineEdit>(field).text());
}

void QtControls::setText(const frontend::Control& field, std::u16string_view text)
{
    if (field.kind == frontend::Kind::Memo)
        SetMemoText(get<QPlainTextEdit>(field), ToQString(text));
    else
        get<QLineEdit>(field).setText(ToQString(text));
}

bool QtControls::checked(const frontend::Control& choice) const
{
    return get<const QAbstractButton>(choice).isChecked();
}

void QtControls::setChecked(const frontend::Control& choice, bool checked)
{
    auto& button = get<QAbstractButton>(choice);
    if (checked) {
        // As a click: Qt clears the others of the group and runs the handlers of the change.
        button.setChecked(true);
        return;
    }
    // A user can only choose another radio button of a group, never clear the chosen one.
    const bool exclusive = button.autoExclusive();
    // Qt ignores unchecking the checked button of an exclusive group, so exclusivity is lifted for
    // the change and then put back as it was.
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(exclusive);
}

bool QtControls::hidden(const frontend::Control& control) const
{
    // A page's tabOrder is compared with the tab index: while page 0 is in front, a page with
    // tabOrder 2 counts as hidden.
    if (control.kind == frontend::Kind::Page)
        return control.tabOrder != pages().currentIndex();
    // A control without a widget counts as hidden. isHidden() tells the widget's own state, so a
    // control is not hidden merely because another page is in front.
    const QWidget* w = widget(control);
    return !w || w->isHidden();
}

void QtControls::setHidden(const frontend::Control& control, bool hidden)
{
    get<QWidget>(control).setHidden(hidden);
}

int QtControls::currentPage() const
{
    return pages().currentIndex();
}

void QtControls::setCurrentPage(int page)
{
    pages().setCurrentIndex(page);
}

const frontend::Control* QtControls::focus() const
{
    return controlOf(QApplication::focusWidget());
}

void QtControls::setFocus(const frontend::Control& control, frontend::FocusReason reason)
{
    // The reason matters to Qt: a line edit selects its whole text when focus arrives by Tab, but
    // not for OtherFocusReason.
    get<QWidget>(control).setFocus(
        reason == frontend::FocusReason::Keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

} // namespace form
