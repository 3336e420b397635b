#include "form_input.h"

#include "app/encoding.h"
#include "passport/entries.h"
#include "ui/form1.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace passport::testing {

void EnterPassport(form::TForm1& form, const TPassport& passport)
{
    for (const Entry& field : kFields) {
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        if (!field.isText()) {
            form.findChild<QAbstractButton*>(name)->setChecked(passport.*field.flag);
            continue;
        }
        QString text = shell::FromCp1251(passport.*field.text);
        if (auto* memo = form.findChild<QPlainTextEdit*>(name))
            memo->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        else
            form.findChild<QLineEdit*>(name)->setText(text);
    }
}

} // namespace passport::testing
