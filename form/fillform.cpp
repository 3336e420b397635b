#include "fillform.h"

#include "findcontrol.h"
#include "focusorder.h"
#include "form/form1.h"
#include "readform.h"
#include "shell/encoding.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace form {

namespace {

// A radio button excludes the others with the same parent, so that parent stands for its group.
const QObject* GroupOf(const QAbstractButton& button)
{
    return qobject_cast<const QRadioButton*>(&button) ? button.parent() : nullptr;
}

// A user can only choose another radio button of a group, never clear the chosen one; a record
// may clear them all.
void Uncheck(QAbstractButton& button)
{
    const bool exclusive = button.autoExclusive();
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(exclusive);
}

} // namespace

std::vector<const passport::Entry*> ExtraChoices(const QWidget& form,
                                                 const passport::TPassport& record)
{
    std::vector<const passport::Entry*> extra;
    QSet<const QObject*> chosen;
    for (const passport::Entry& field : passport::kFields) {
        if (field.isText() || !(record.*field.flag))
            continue;
        const QObject* group = GroupOf(FindControl<QAbstractButton>(form, field.name));
        if (group && chosen.contains(group))
            extra.push_back(&field);
        chosen.insert(group);
    }
    return extra;
}

void SetMemoText(QPlainTextEdit& memo, const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo.setPlainText(lines);
}

void FillControls(QWidget& form, const passport::TPassport& record)
{
    // Set flags first: checking a radio button clears the others of its group, as a click does,
    // and runs the handlers that a click runs. What is still checked against the record after
    // that is cleared.
    const ControlIndex controls(form);
    for (const passport::Entry& field : passport::kFields) {
        if (field.kind == passport::FieldKind::Memo) {
            SetMemoText(controls.find<QPlainTextEdit>(field.name),
                        shell::FromCp1251(record.*field.text));
        } else if (field.isText()) {
            controls.find<QLineEdit>(field.name).setText(shell::FromCp1251(record.*field.text));
        } else if (record.*field.flag) {
            controls.find<QAbstractButton>(field.name).setChecked(true);
        }
    }
    for (const passport::Entry& field : passport::kFields) {
        if (field.isText() || record.*field.flag)
            continue;
        auto& button = controls.find<QAbstractButton>(field.name);
        if (button.isChecked())
            Uncheck(button);
    }
}

void FillPassport(TForm1& form, const passport::TPassport& record)
{
    QWidget& controls = form.controls();
    FillControls(controls, record);
    // Checking "Индивидуальная" or "Коллективная" ran the switch. With neither chosen the page is
    // in its start state, in which both panels are shown.
    if (!record.rind && !record.rcol) {
        FindControl<QWidget>(controls, "Panel1").show();
        FindControl<QWidget>(controls, "Panel2").show();
    }
    FindControl<QTabWidget>(controls, "PageControl1").setCurrentIndex(0);
    if (QWidget* first = NextFocusStop(form, true, form))
        first->setFocus(Qt::OtherFocusReason);
}

} // namespace form
