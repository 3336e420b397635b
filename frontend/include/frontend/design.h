// The passport form as designed, toolkit-neutral: every control with its kind, parent, place,
// size, caption, font and tab order, and the window that holds them. The table is made from the
// form's Qt Designer files when the program is built (make-design.py), so that each front end
// builds the same form: the Qt one from the .ui files themselves, any other from this table.
#pragma once

#include <span>
#include <string_view>

namespace frontend {

enum class Kind {
    Image,  // the banner: a picture at its natural size, clipped to the control
    Label,  // one line of text, sized to it; never takes the focus
    Edit,   // one-line edit box
    Memo,   // several lines, word wrap, a vertical scroll bar
    Radio,  // radio button; those with the same parent form one group
    Check,  // check box
    Button, // push button
    Pages,  // page control: a row of tabs over the page shown; its tab strip takes the focus
    Page,   // one page of the page control, filling its display area
    Panel,  // a rectangle with a raised bevel that holds controls
};

// The window's font is "MS Sans Serif" at a character height of 11 pixels. Headings are the same
// face at 13 pixels, bold; items at 11 pixels, bold; red items like items, in pure red.
enum class Font { Window, Heading, Item, RedItem };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Control {
    std::string_view name; // the designed name: "ID", "Title", "rsub1", "Label2", "Panel1"
    Kind kind = Kind::Label;
    int parent = -1; // the parent's index in DesignedControls(); -1: the window's client area
    // In pixels at 96 pixels per inch, inside the parent's client area. A page has none of its
    // own: it fills its page control's display area, whose size is the toolkit's.
    Rect place;
    std::u16string_view text; // the caption shown; empty for edit boxes, memos and panels
    Font font = Font::Window;
    // The place in the parent's focus sequence, counted from 0; -1 for a control that never
    // takes the focus. A page or a panel takes the place of the first of its controls.
    int tabOrder = -1;
    int names = -1; // for a label, the index of the control it names; -1 when it names none
};

struct Window {
    std::u16string_view caption;
    Rect frame; // outer position and size on the screen, frame and title bar included
    int clientWidth = 0;
    int clientHeight = 0;
};

extern const Window kWindow;

// Every control of the form, parents before their children, each parent's children in reading
// order (by row, then from left to right).
std::span<const Control> DesignedControls();

// The control of that name, or nullptr.
const Control* FindDesigned(std::string_view name);

// The control of that name; a name that the design lacks is a programming error
// (std::logic_error).
const Control& Designed(std::string_view name);

// The control's parent; nullptr for the window's own children.
const Control* ParentOf(const Control& control);

// Whether `ancestor` holds `control`, directly or further down.
bool IsInside(const Control& control, const Control& ancestor);

// The label that names `control`, or nullptr.
const Control* LabelOf(const Control& control);

// The page that holds `control`, or nullptr outside the pages.
const Control* PageOf(const Control& control);

// The control's index in DesignedControls().
int IndexOf(const Control& control);

} // namespace frontend
