#include "app/messagebox.h"

#include "app/encoding.h"
#include "passport/check.h"

#include <QMessageBox>

namespace shell {

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(flags == passport::kIconError ? QMessageBox::Critical
                                                  : QMessageBox::Information,
                    FromCp1251(caption), FromCp1251(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace shell
