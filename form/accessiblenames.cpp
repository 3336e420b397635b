#include "accessiblenames.h"

#include "findcontrol.h"
#include "passport/entries.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QString>

namespace form {

namespace {

using namespace Qt::StringLiterals;

// The block of each field that stands in one; every other field is an item of its own.
QHash<QString, QString> BlocksOfFields()
{
    QHash<QString, QString> blocks;
    const auto add = [&blocks](const QString& block, const QStringList& fields) {
        for (const QString& field : fields)
            blocks.insert(field, block);
    };
    add(u"Раздел фестиваля"_s, {u"rsub1"_s, u"rsub2"_s, u"rsub3"_s, u"rsub4"_s, u"rsub5"_s,
                                u"rsub6"_s, u"rsub7"_s, u"addsub"_s});
    add(u"Публичная контактная информация"_s, {u"pubaddress"_s, u"pubemail"_s, u"pubphone"_s});
    add(u"Тип работы"_s, {u"rind"_s, u"rcol"_s});
    add(u"Автор"_s, {u"indf"_s, u"indi"_s, u"indc"_s});
    for (int member = 1; member <= 6; ++member) {
        const QString n = QString::number(member);
        add(u"Участник %1"_s.arg(member), {u'c' + n + u'f', u'c' + n + u'i', u'c' + n + u'c'});
    }
    add(u"Руководитель"_s, {u"tchf"_s, u"tchi"_s, u"tcho"_s, u"tchjob"_s, u"tchindex"_s,
                            u"tchaddress"_s, u"tchphone"_s, u"tchemail"_s});
    add(u"Учреждение"_s,
        {u"schname"_s, u"schdir"_s, u"schindex"_s, u"schaddress"_s, u"schphone"_s, u"schemail"_s});
    return blocks;
}

// The caption that the user sees for the field, without its closing colon.
QString Caption(const QWidget& root, const QWidget& field)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&field))
        text = button->text();
    else if (const QLabel* label = LabelOf(root, field))
        text = label->text();
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

} // namespace

void NameFields(QWidget& root)
{
    static const QHash<QString, QString> kBlocks = BlocksOfFields();
    for (const passport::Entry& entry : passport::kFields) {
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        auto* field = root.findChild<QWidget*>(name);
        if (!field)
            continue; // on a part of the form that is named when it is built
        const QString caption = Caption(root, *field);
        if (caption.isEmpty()) {
            qWarning("No caption names the field %s", qPrintable(name));
            continue;
        }
        const QString block = kBlocks.value(name);
        field->setAccessibleName(block.isEmpty() ? caption : block + u": "_s + caption);
    }
}

} // namespace form
