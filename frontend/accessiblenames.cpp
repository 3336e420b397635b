#include "frontend/accessiblenames.h"

#include <array>
#include <string_view>

namespace frontend {

namespace {

struct Block {
    std::u16string_view name;
    std::array<std::string_view, 5> fields;
};

// The fields whose captions other fields share, by the block that each belongs to.
constexpr std::array<Block, 10> kBlocksOfSharedCaptions = {{
    {u"Публичная контактная информация", {"pubaddress", "pubemail"}},
    {u"Автор", {"indf", "indi", "indc"}},
    {u"Участник 1", {"c1f", "c1i", "c1c"}},
    {u"Участник 2", {"c2f", "c2i", "c2c"}},
    {u"Участник 3", {"c3f", "c3i", "c3c"}},
    {u"Участник 4", {"c4f", "c4i", "c4c"}},
    {u"Участник 5", {"c5f", "c5i", "c5c"}},
    {u"Участник 6", {"c6f", "c6i", "c6c"}},
    {u"Руководитель", {"tchf", "tchi", "tchindex", "tchaddress", "tchemail"}},
    {u"Учреждение", {"schindex", "schaddress", "schemail"}},
}};

const Block* BlockOf(const Control& control)
{
    for (const Block& block : kBlocksOfSharedCaptions) {
        for (std::string_view field : block.fields) {
            if (!field.empty() && field == control.name)
                return &block;
        }
    }
    return nullptr;
}

} // namespace

std::u16string AccessibleName(const Control& control)
{
    switch (control.kind) {
    case Kind::Radio:
    case Kind::Check:
    case Kind::Button:
        return std::u16string(control.text);
    case Kind::Edit:
    case Kind::Memo:
        break;
    default:
        return {};
    }
    const Control* label = LabelOf(control);
    if (!label)
        return {};
    std::u16string caption(label->text);
    const Block* block = BlockOf(control);
    if (!block)
        return caption;
    if (caption.ends_with(u':'))
        caption.pop_back();
    return std::u16string(block->name) + u": " + caption;
}

} // namespace frontend
