#include "readform.h"

#include "frontend/formdata.h"
#include "qtcontrols.h"

#include <QPlainTextEdit>

namespace form {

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
    return frontend::ReadForm(QtControls(form));
}

} // namespace form
