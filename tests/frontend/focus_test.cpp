// The Tab sequences of every page and state, and the page switch by Ctrl+Tab, as both front ends
// run them.
#include "case_name.h"
#include "focus_sequences.h"
#include "frontend/focus.h"
#include "memory_controls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace frontend {
namespace {

using frontendtest::MemoryControls;
using Names = passport::testing::Stops;

using Case = passport::testing::SequenceCase;

// The parameter is one page together with one authorship choice, and the walk expected there.
class Sequence : public testing::TestWithParam<Case> {};

TEST_P(Sequence, TabWalksItAndShiftTabWalksItBack)
{
    const Case& c = GetParam();
    MemoryControls controls;
    controls.setCurrentPage(c.page);
    // A row with an empty choice keeps both panels on show. Otherwise setChecked runs the
    // authorship switch as well, which hides a panel and so takes its controls out of the walk.
    if (!c.choice.empty())
        controls.setChecked(Designed(c.choice), true);

    for (const bool forward : {true, false}) {
        // Each direction starts afresh from the tab strip.
        const Control* at = &Designed("PageControl1");
        const Names walked = passport::testing::WalkRound(c, forward, std::string(at->name), [&] {
            // Once no stop is found, at stays null and each further call gives "(no stop)", so a
            // broken chain shows up as a failed comparison and not as a null access.
            at = at ? NextFocusStop(controls, at, forward) : nullptr;
            return at ? std::string(at->name) : std::string("(no stop)");
        });
        // Both directions are held against the same expected list.
        EXPECT_EQ(walked, c.expected) << (forward ? "Tab" : "Shift+Tab");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Sequence, testing::ValuesIn(passport::testing::kSequenceCases),
                         passport::testing::CaseName());

// A null control stands for no focus at all. Going forward starts with the first control in the
// window's tab order, going back with the last.
TEST(Focus, FromNoControlTabReachesTheTabStripAndShiftTabTheSaveButton)
{
    MemoryControls controls;
    EXPECT_EQ(NextFocusStop(controls, nullptr, true), &Designed("PageControl1"));
    EXPECT_EQ(NextFocusStop(controls, nullptr, false), &Designed("Button1"));
}

TEST(Focus, LabelsPagesPanelsAndUncheckedRadioButtonsAreNoStops)
{
    MemoryControls controls;
    for (const std::string_view name : {"Label2", "TabSheet1", "Image1", "rsub1", "Panel1"})
        EXPECT_FALSE(IsFocusStop(controls, Designed(name))) << name;
    // A control on a page that is not shown is no stop, so the page has to be turned before its
    // controls can be tried.
    controls.setCurrentPage(1);
    EXPECT_FALSE(IsFocusStop(controls, Designed("rind")));
    // Neither kind of author is chosen yet, so Panel2 with "c6c" in it still shows.
    EXPECT_TRUE(IsFocusStop(controls, Designed("c6c")));
    // This does two things: it makes "rind" the checked button of its group, hence a stop, and it
    // runs the switch that hides Panel2, hence "c6c" no longer is one.
    controls.setChecked(Designed("rind"), true);
    EXPECT_TRUE(IsFocusStop(controls, Designed("rind")));
    EXPECT_FALSE(IsFocusStop(controls, Designed("c6c")));
}

// A row holds the page and focus before the switch, the step (1 for the next page, -1 for the one
// before), and the page and focus after it.
struct Switch {
    const char* name;
    int page;
    std::string_view focus;
    int step;
    int expectedPage;
    std::string_view expectedFocus;

    // GoogleTest finds this function by the type of its argument and prints the row's name in
    // messages instead of its raw bytes.
    friend void PrintTo(const Switch& c, std::ostream* os) { *os << c.name; }
};

class PageSwitch : public testing::TestWithParam<Switch> {};

TEST_P(PageSwitch, ShowsTheNeighbourAndMovesTheFocusOnlyFromAPage)
{
    const Switch& c = GetParam();
    MemoryControls controls;
    controls.setCurrentPage(c.page);
    // The focus is set after the page, so that the control lies on the page shown, or is the tab
    // strip.
    controls.setFocus(Designed(c.focus), FocusReason::Other);
    ShowNeighbourPage(controls, c.step);
    EXPECT_EQ(controls.currentPage(), c.expectedPage);
    EXPECT_EQ(controls.focus()->name, c.expectedFocus);
}

// The pages wrap round: 3 + 1 leads to 0, and 0 - 1 to 3. From a control on a page the focus goes
// into the new page, while from the tab strip it stays there.
INSTANTIATE_TEST_SUITE_P(
    CtrlTab, PageSwitch,
    testing::Values(Switch{"last_to_first", 3, "schemail", 1, 0, "Title"},
                    Switch{"first_back_to_last", 0, "descr2", -1, 3, "schname"},
                    Switch{"onto_page3", 1, "c1f", 1, 2, "tchindex"},
                    Switch{"tab_strip_stays", 1, "PageControl1", 1, 2, "PageControl1"},
                    Switch{"tab_strip_back", 0, "PageControl1", -1, 3, "PageControl1"}),
    passport::testing::CaseName());

TEST(Focus, ThePageSwitchGivesTheFocusAsTheKeyboardDoes)
{
    MemoryControls controls;
    // The focus is first given for another reason, so Keyboard can only come from the page switch.
    controls.setFocus(Designed("Title"), FocusReason::Other);
    ShowNeighbourPage(controls, 1);
    EXPECT_EQ(controls.lastReason(), FocusReason::Keyboard);
}

} // namespace
} // namespace frontend
