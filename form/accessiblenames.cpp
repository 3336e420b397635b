#include "accessiblenames.h"

#include "findcontrol.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace form {

namespace {

struct Block {
    QString name;
    QStringList fields;
};

QList<Block> BlocksOfSharedCaptions()
{
    QList<Block> blocks = {
        {QStringLiteral("Публичная контактная информация"), {"pubaddress", "pubemail"}},
        {QStringLiteral("Автор"), {"indf", "indi", "indc"}},
    };
    for (int member = 1; member <= 6; ++member) {
        const QString n = QString::number(member);
        blocks.append({QStringLiteral("Участник %1").arg(member),
                       {'c' + n + 'f', 'c' + n + 'i', 'c' + n + 'c'}});
    }
    blocks.append(
        {QStringLiteral("Руководитель"), {"tchf", "tchi", "tchindex", "tchaddress", "tchemail"}});
    blocks.append({QStringLiteral("Учреждение"), {"schindex", "schaddress", "schemail"}});
    return blocks;
}

// The caption of the label that names `field`, without its closing colon.
QString Caption(const QWidget& root, const QWidget& field)
{
    const QLabel* label = LabelOf(root, field);
    if (!label)
        return {};
    QString text = label->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

void NameFieldsBySharedCaptions(QWidget& root)
{
    for (const Block& block : BlocksOfSharedCaptions()) {
        for (const QString& name : block.fields) {
            auto* field = root.findChild<QWidget*>(name);
            if (!field)
                continue;
            const QString caption = Caption(root, *field);
            if (caption.isEmpty()) {
                qWarning("No captioned field %s to name", qPrintable(name));
                continue;
            }
            field->setAccessibleName(block.name + QStringLiteral(": ") + caption);
        }
    }
}

} // namespace form
