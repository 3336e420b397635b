/*
 * Converts text between QString and Windows-1251 bytes, with UTF-8 as the step between.
 */
#include "shell/encoding.h"

#include "passport/cp1251.h"

namespace shell {

std::string ToCp1251(const QString& text)
{
    return passport::Utf8ToCp1251(text.toStdString());
}

QString FromCp1251(std::string_view bytes)
{
    return QString::fromStdString(passport::Cp1251ToUtf8(bytes));
}

} // namespace shell
