/*
 * Works out where the keyboard focus may go from the designed table and the controls' present
 * state. FocusChain flattens the control tree once into a fixed order, and IsFocusStop decides at
 * each call whether an entry counts now. NextFocusStop walks that chain as a ring, and
 * ShowNeighbourPage uses it to move the focus after changing the page.
 */
#include "frontend/focus.h"

#include <algorithm>
#include <vector>

namespace frontend {

namespace {

bool TakesFocus(Kind kind)
{
    switch (kind) {
    case Kind::Edit:
    case Kind::Memo:
    case Kind::Radio:
    case Kind::Check:
    case Kind::Button:
    case Kind::Pages:
        return true;
    case Kind::Image:
    case Kind::Label:
    case Kind::Page:
    case Kind::Panel:
        return false;
    }
    return false;
}

// The children of `parent` (the window's own for -1) that take part in the sequence, in their
// tab order.
std::vector<const Control*> SequenceOf(int parent)
{
    std::vector<const Control*> children;
    for (const Control& control : DesignedControls()) {
        // Leaving a control out here leaves out everything inside it too, as AppendChain descends
        // only through this list.
        if (control.parent == parent && control.tabOrder >= 0)
            children.push_back(&control);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    return children;
}

void AppendChain(int parent, std::vector<const Control*>& chain)
{
    for (const Control* control : SequenceOf(parent)) {
        // A panel or page adds nothing itself, but its controls still take its place in the order.
        if (TakesFocus(control->kind))
            chain.push_back(control);
        AppendChain(IndexOf(*control), chain);
    }
}

} // namespace

std::span<const Control* const> FocusChain()
{
    static const std::vector<const Control*> chain = [] {
        std::vector<const Control*> all;
        AppendChain(-1, all);
        return all;
    }();
    return chain;
}

bool IsShown(const Controls& controls, const Control& control)
{
    for (const Control* c = &control; c; c = ParentOf(*c)) {
        if (controls.hidden(*c))
            return false;
    }
    return true;
}

bool IsFocusStop(const Controls& controls, const Control& control)
{
    if (!TakesFocus(control.kind) || control.tabOrder < 0 || !IsShown(controls, control))
        return false;
    // Only the checked button of a radio group is a stop, so a group with none checked is passed
    // over.
    return control.kind != Kind::Radio || controls.checked(control);
}

const Control* NextFocusStop(const Controls& controls, const Control* from, bool forward)
{
    const std::span<const Control* const> chain = FocusChain();
    const auto size = static_cast<std::ptrdiff_t>(chain.size());
    const auto found = std::find(chain.begin(), chain.end(), from);
    // From no control of the chain, the walk begins just before its start (or after its end).
    std::ptrdiff_t at = found == chain.end() ? (forward ? -1 : size) : found - chain.begin();
    for (std::ptrdiff_t step = 0; step < size; ++step) {
        // Adding size before the second remainder keeps the index from going negative: with 5
        // entries, stepping back from 0 gives (-1 + 5) % 5 = 4.
        at = ((forward ? at + 1 : at - 1) % size + size) % size;
        const Control* control = chain[static_cast<std::size_t>(at)];
        // A full circle back to the start means that there is no other stop.
        if (control == from)
            break;
        if (IsFocusStop(controls, *control))
            return control;
    }
    return nullptr;
}

void ShowNeighbourPage(Controls& controls, int step)
{
    const Control& pages = Designed("PageControl1");
    int count = 0;
    for (const Control& control : DesignedControls())
        count += control.kind == Kind::Page ? 1 : 0;
    if (count < 2)
        return;
    const Control* focus = controls.focus();
    // Read before the switch, which can hide the focused control.
    const bool focusOnPage = focus && focus != &pages && IsInside(*focus, pages);

    controls.setCurrentPage(((controls.currentPage() + step) % count + count) % count);

    if (focusOnPage) {
        // Starting from the page control, the walk passes over controls on hidden pages through
        // IsShown.
        if (const Control* first = NextFocusStop(controls, &pages, true))
            controls.setFocus(*first, FocusReason::Keyboard);
    }
}

} // namespace frontend
