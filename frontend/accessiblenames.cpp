#include "frontend/accessiblenames.h"

#include <array>
#include <string_view>

namespace frontend {

namespace {

struct Block {
    std::u16string_view name;
    std::array<std::string_view, 8> fields;
};

// The block of each field that stands in one, under one heading with other fields; every other
// field is an item of its own.
constexpr std::array<Block, 12> kBlocks = {{
    {u"Раздел фестиваля",
     {"rsub1", "rsub2", "rsub3", "rsub4", "rsub5", "rsub6", "rsub7", "addsub"}},
    {u"Публичная контактная информация", {"pubaddress", "pubemail", "pubphone"}},
    {u"Тип работы", {"rind", "rcol"}},
    {u"Автор", {"indf", "indi", "indc"}},
    {u"Участник 1", {"c1f", "c1i", "c1c"}},
    {u"Участник 2", {"c2f", "c2i", "c2c"}},
    {u"Участник 3", {"c3f", "c3i", "c3c"}},
    {u"Участник 4", {"c4f", "c4i", "c4c"}},
    {u"Участник 5", {"c5f", "c5i", "c5c"}},
    {u"Участник 6", {"c6f", "c6i", "c6c"}},
    {u"Руководитель",
     {"tchf", "tchi", "tcho", "tchjob", "tchindex", "tchaddress", "tchphone", "tchemail"}},
    {u"Учреждение", {"schname", "schdir", "schindex", "schaddress", "schphone", "schemail"}},
}};

std::u16string_view BlockOf(const Control& control)
{
    for (const Block& block : kBlocks) {
        for (std::string_view field : block.fields) {
            if (!field.empty() && field == control.name)
                return block.name;
        }
    }
    return {};
}

// The caption that the user sees for the control: a button's own text, or that of the label
// that names the field.
std::u16string_view CaptionOf(const Control& control)
{
    switch (control.kind) {
    case Kind::Radio:
    case Kind::Check:
    case Kind::Button:
        return control.text;
    case Kind::Edit:
    case Kind::Memo:
        if (const Control* label = LabelOf(control))
            return label->text;
        return {};
    default:
        return {};
    }
}

} // namespace

std::u16string AccessibleName(const Control& control)
{
    std::u16string caption(CaptionOf(control));
    if (caption.ends_with(u':'))
        caption.pop_back();
    if (caption.empty())
        return caption;
    const std::u16string_view block = BlockOf(control);
    return block.empty() ? caption : std::u16string(block) + u": " + caption;
}

} // namespace frontend
