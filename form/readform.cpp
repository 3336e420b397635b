#include "readform.h"

#include "findcontrol.h"
#include "passport/entries.h"
#include "shell/encoding.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace form {

namespace {

QString ControlText(const ControlIndex& controls, const passport::Entry& field)
{
    if (field.kind == passport::FieldKind::Memo)
        return MemoText(controls.find<const QPlainTextEdit>(field.name));
    return controls.find<const QLineEdit>(field.name).text();
}

} // namespace

QString MemoText(const QPlainTextEdit& memo)
{
    // The raw text keeps what the user typed; the plain text would turn no-break spaces into
    // blanks. Its blocks are split by paragraph separators, Shift+Enter by line separators.
    QString text = memo.document()->toRawText();
    const QString lineEnd = QStringLiteral("\r\n");
    text.replace(QChar::ParagraphSeparator, lineEnd);
    text.replace(QChar::LineSeparator, lineEnd);
    return text;
}

passport::TPassport ReadForm(const QWidget& form)
{
    const ControlIndex controls(form);
    passport::TPassport record;
    for (const passport::Entry& field : passport::kFields) {
        if (field.isText())
            record.*field.text = shell::ToCp1251(ControlText(controls, field));
        else
            record.*field.flag = controls.find<const QAbstractButton>(field.name).isChecked();
    }
    return record;
}

} // namespace form
