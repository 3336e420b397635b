// The form as a front end built it: its controls reached by their designed names. What both front
// ends do with the form (the Tab sequence, the page switch, the authorship switch, reading and
// filling it) is written once over this interface, which each front end implements over its own
// toolkit's controls.
#pragma once

#include "frontend/design.h"

#include <string>
#include <string_view>

namespace frontend {

enum class FocusReason {
    Keyboard, // Tab, Ctrl+Tab: an edit box that gets the focus selects its whole text
    Other,
};

class Controls {
public:
    virtual ~Controls() = default;

    // The text of an edit box or memo, as its field's value: a memo's lines end in CR LF.
    virtual std::u16string text(const Control& field) const = 0;
    // Replaces it; a memo's lines are given ending in CR LF.
    virtual void setText(const Control& field, std::u16string_view text) = 0;

    virtual bool checked(const Control& choice) const = 0;
    // Checking a radio button chooses it, as a click does: the others of its group become
    // unchecked, and the handlers that a click runs run. Unchecking clears even a radio button,
    // which a user cannot do.
    virtual void setChecked(const Control& choice, bool checked) = 0;

    // Whether the control itself is hidden: a page that is not shown, a hidden panel, or a control
    // that the front end has not built yet. A control inside a hidden one may itself be shown.
    virtual bool hidden(const Control& control) const = 0;
    virtual void setHidden(const Control& control, bool hidden) = 0;

    // The page shown, counted from 0.
    virtual int currentPage() const = 0;
    virtual void setCurrentPage(int page) = 0;

    // The control with the keyboard focus (the page control for its tab strip), or nullptr.
    virtual const Control* focus() const = 0;
    virtual void setFocus(const Control& control, FocusReason reason) = 0;

protected:
    Controls() = default;
    Controls(const Controls&) = default;
    Controls& operator=(const Controls&) = default;
};

} // namespace frontend
