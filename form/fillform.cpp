/*
 * Wraps the form's widgets in QtControls and leaves the filling to the frontend functions, which
 * reach them through it; memo text has its own helper.
 */
#include "fillform.h"

#include "form/form1.h"
#include "frontend/formdata.h"
#include "qtcontrols.h"

#include <QPlainTextEdit>

namespace form {

void SetMemoText(QPlainTextEdit& memo, const QString& text)
{
    QString lines = text;
    // "a", CR LF, "b" becomes "a", LF, "b"; a lone CR stays.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo.setPlainText(lines);
}

void FillControls(QWidget& form, const passport::TPassport& record)
{
    QtControls controls(form);
    frontend::FillControls(controls, record);
}

void FillPassport(TForm1& form, const passport::TPassport& record)
{
    QtControls controls(form.controls());
    frontend::FillPassport(controls, record);
}

} // namespace form
