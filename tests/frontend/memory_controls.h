// A front end without a toolkit: the form's controls as plain values, wired as a front end wires
// them (choosing "Индивидуальная" or "Коллективная" runs the switch), so that the rules over
// frontend::Controls can be tried alone.
#pragma once

#include "frontend/authorship.h"
#include "frontend/controls.h"
#include "frontend/design.h"

#include <map>
#include <string>
#include <vector>

namespace frontendtest {

class MemoryControls : public frontend::Controls {
public:
    // One State for each designed control, at the index that IndexOf gives. The vector never
    // changes its size afterwards.
    MemoryControls() : state_(frontend::DesignedControls().size()) {}

    std::u16string text(const frontend::Control& field) const override { return at(field).text; }
    void setText(const frontend::Control& field, std::u16string_view text) override
    {
        at(field).text = text;
    }
    bool checked(const frontend::Control& choice) const override { return at(choice).checked; }
    void setChecked(const frontend::Control& choice, bool checked) override
    {
        // Checking a radio button takes its own path, because it clears its group and may run the
        // authorship switch.
        if (checked && choice.kind == frontend::Kind::Radio) {
            // Choosing the checked button again changes nothing and must not run the switch a
            // second time.
            if (at(choice).checked)
                return;
            // A group is all the radio buttons with the same parent.
            for (const frontend::Control& other : frontend::DesignedControls()) {
                if (other.kind == frontend::Kind::Radio && other.parent == choice.parent)
                    at(other).checked = false;
            }
            // The choice is stored before the switch runs, so the switch already finds it if it
            // looks at the controls.
            at(choice).checked = true;
            if (choice.name == "rind")
                frontend::ShowIndividualAuthor(*this);
            else if (choice.name == "rcol")
                frontend::ShowCollectiveOfAuthors(*this);
            return;
        }
        // Check boxes come here, and radio buttons being cleared: that can leave a group with no
        // choice, and no panel changes.
        at(choice).checked = checked;
    }
    bool hidden(const frontend::Control& control) const override
    {
        // A page's state follows from the current page: with page_ at 1, only the page with tab
        // order 1 is not hidden. For other controls this is their own flag, whatever their parents
        // are.
        if (control.kind == frontend::Kind::Page)
            return control.tabOrder != page_;
        return at(control).hidden;
    }
    void setHidden(const frontend::Control& control, bool hidden) override
    {
        // For a page this flag has no effect, since hidden() does not read it.
        at(control).hidden = hidden;
    }
    int currentPage() const override { return page_; }
    void setCurrentPage(int page) override { page_ = page; }
    const frontend::Control* focus() const override { return focus_; }
    // Only the address is kept, so the control must outlive this object, as the designed ones do.
    void setFocus(const frontend::Control& control, frontend::FocusReason reason) override
    {
        focus_ = &control;
        lastReason_ = reason;
    }

    // Lets a test see why the focus was last given, which frontend::Controls itself is not asked
    // for here.
    frontend::FocusReason lastReason() const { return lastReason_; }

private:
    struct State {
        std::u16string text;
        bool checked = false;
        bool hidden = false;
    };

    // The control must be one of DesignedControls(), since its index there picks the state, with
    // no check of the range.
    State& at(const frontend::Control& control)
    {
        return state_[static_cast<std::size_t>(frontend::IndexOf(control))];
    }
    const State& at(const frontend::Control& control) const
    {
        return state_[static_cast<std::size_t>(frontend::IndexOf(control))];
    }

    std::vector<State> state_;
    int page_ = 0;
    // Null until the first setFocus: the form starts with no focus.
    const frontend::Control* focus_ = nullptr;
    frontend::FocusReason lastReason_ = frontend::FocusReason::Other;
};

} // namespace frontendtest
