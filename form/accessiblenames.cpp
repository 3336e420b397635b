/*
 * Looks up each entry of the passport's field table as a widget under the root and gives it the
 * accessible name derived from the design. The two are matched by object name, which must
 * therefore equal the entry's name.
 */
#include "accessiblenames.h"

#include "frontend/accessiblenames.h"
#include "frontend/design.h"
#include "passport/entries.h"

#include <QString>
#include <QWidget>

namespace form {

void NameFields(QWidget& root)
{
    for (const passport::Entry& entry : passport::kFields) {
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        auto* field = root.findChild<QWidget*>(name);
        if (!field)
            continue; // on a part of the form that is named when it is built
        const std::u16string accessible = frontend::AccessibleName(frontend::Designed(entry.name));
        if (accessible.empty()) {
            // The widget keeps the accessible name it had.
            qWarning("No caption names the field %s", qPrintable(name));
            continue;
        }
        field->setAccessibleName(QString::fromStdU16String(accessible));
    }
}

} // namespace form
