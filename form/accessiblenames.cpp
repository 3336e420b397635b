#include "accessiblenames.h"

#include "findcontrol.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace form {

namespace {

using namespace Qt::StringLiterals;

struct Block {
    QString name;
    QStringList fields;
};

QList<Block> BlocksOfSharedCaptions()
{
    QList<Block> blocks = {
        {u"Публичная контактная информация"_s, {u"pubaddress"_s, u"pubemail"_s}},
        {u"Автор"_s, {u"indf"_s, u"indi"_s, u"indc"_s}},
    };
    for (int member = 1; member <= 6; ++member) {
        const QString n = QString::number(member);
        blocks.append(
            {u"Участник %1"_s.arg(member), {u'c' + n + u'f', u'c' + n + u'i', u'c' + n + u'c'}});
    }
    blocks.append(
        {u"Руководитель"_s, {u"tchf"_s, u"tchi"_s, u"tchindex"_s, u"tchaddress"_s, u"tchemail"_s}});
    blocks.append({u"Учреждение"_s, {u"schindex"_s, u"schaddress"_s, u"schemail"_s}});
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
