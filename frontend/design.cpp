/*
 * Looks controls up in the designed table and follows its parent links. The functions hand out
 * pointers and references to the table's own elements, since position and identity are told by
 * address. Each search is a linear scan that takes the first match.
 */
#include "frontend/design.h"

#include <stdexcept>
#include <string>

namespace frontend {

const Control* FindDesigned(std::string_view name)
{
    for (const Control& control : DesignedControls()) {
        if (control.name == name)
            return &control;
    }
    return nullptr;
}

const Control& Designed(std::string_view name)
{
    if (const Control* control = FindDesigned(name))
        return *control;
    throw std::logic_error("The form has no control named " + std::string(name));
}

int IndexOf(const Control& control)
{
    // Pointer subtraction, valid only for an element of the table itself: a copied Control has no
    // index here.
    return static_cast<int>(&control - DesignedControls().data());
}

const Control* ParentOf(const Control& control)
{
    if (control.parent < 0)
        return nullptr;
    return &DesignedControls()[static_cast<std::size_t>(control.parent)];
}

bool IsInside(const Control& control, const Control& ancestor)
{
    // Starts at the parent, so a control is not inside itself.
    for (const Control* parent = ParentOf(control); parent; parent = ParentOf(*parent)) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}

const Control* LabelOf(const Control& control)
{
    const int index = IndexOf(control);
    for (const Control& label : DesignedControls()) {
        if (label.kind == Kind::Label && label.names == index)
            return &label;
    }
    return nullptr;
}

const Control* PageOf(const Control& control)
{
    for (const Control* parent = ParentOf(control); parent; parent = ParentOf(*parent)) {
        if (parent->kind == Kind::Page)
            return parent;
    }
    return nullptr;
}

} // namespace frontend
