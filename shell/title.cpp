/*
 * Passes the path as UTF-16 to the front ends' shared title function, lending it Qt's lower-casing
 * as a callback, and converts the result back.
 */
#include "title.h"

#include "frontend/title.h"

namespace shell {

QString ApplicationTitle(const QString& executablePath)
{
    const std::u16string title =
        frontend::ApplicationTitle(executablePath.toStdU16String(), [](std::u16string_view text) {
            return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))
                .toLower()
                .toStdU16String();
        });
    return QString::fromStdU16String(title);
}

} // namespace shell
