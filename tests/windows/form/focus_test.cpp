// The Tab sequences of every page and state, the page switch by Ctrl+Tab and the other keys that
// the form handles itself, pressed as the message loop delivers them.
#include "case_name.h"
#include "focus_sequences.h"
#include "form_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace winformtest {
namespace {

using Names = passport::testing::Stops;

using Case = passport::testing::SequenceCase;

// It adds nothing to the base class: each case builds its own FormFixture in the test body, so no
// focus or chosen button carries over from one case to the next.
class Sequence : public testing::TestWithParam<Case> {};

TEST_P(Sequence, TabWalksItAndShiftTabWalksItBack)
{
    const Case& c = GetParam();
    FormFixture fixture;
    fixture.clickTab(c.page);
    if (!c.choice.empty())
        fixture.click(c.choice);
    for (const bool forward : {true, false}) {
        // Each direction starts again from the page control, so the Shift+Tab walk does not depend
        // on where the Tab walk ended.
        SetFocus(fixture.handle("PageControl1"));
        // WalkRound gets the name it starts from and a step that presses the key and reports the
        // new focus. Both directions are held against the one list c.expected.
        const Names walked = passport::testing::WalkRound(c, forward, fixture.focusName(), [&] {
            fixture.press(VK_TAB, forward ? kNoModifier : kShift);
            return fixture.focusName();
        });
        EXPECT_EQ(walked, c.expected) << (forward ? "Tab" : "Shift+Tab");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Sequence, testing::ValuesIn(passport::testing::kSequenceCases),
                         passport::testing::CaseName());

TEST(Keys, CtrlTabSwitchesPagesAndMovesTheFocusOnlyFromAPage)
{
    FormFixture fixture;
    // Pages count from 0, so this is the last of the four, and Ctrl+Tab from it has to wrap round
    // to page 0.
    fixture.clickTab(3);
    SetFocus(fixture.handle("schemail"));
    fixture.press(VK_TAB, kControl);
    EXPECT_EQ(fixture.form().controls().currentPage(), 0);
    EXPECT_EQ(fixture.focusName(), "Title");
    EXPECT_TRUE(IsWindowVisible(fixture.handle("TabSheet1")));
    EXPECT_FALSE(IsWindowVisible(fixture.handle("TabSheet4")));

    // Backwards from page 0 wraps to page 3. The focus is expected on schname, not on schemail
    // where it was when the page was left.
    fixture.press(VK_TAB, kControl | kShift);
    EXPECT_EQ(fixture.form().controls().currentPage(), 3);
    EXPECT_EQ(fixture.focusName(), "schname");

    // With the focus on the tabs themselves the page still turns, but the focus stays where it is.
    SetFocus(fixture.handle("PageControl1"));
    fixture.press(VK_TAB, kControl);
    EXPECT_EQ(fixture.form().controls().currentPage(), 0);
    EXPECT_EQ(fixture.focusName(), "PageControl1");

    // On the identifier, outside the pages, Ctrl+Tab does nothing.
    SetFocus(fixture.handle("ID"));
    fixture.press(VK_TAB, kControl);
    EXPECT_EQ(fixture.form().controls().currentPage(), 0);
    EXPECT_EQ(fixture.focusName(), "ID");
}

TEST(Keys, TabLeavesAMemoAndInsertsNothing)
{
    FormFixture fixture;
    SetFocus(fixture.handle("descr1"));
    // The fixture presses Enter for the line feed, and the memo stores that line break as a
    // carriage return and a line feed.
    fixture.type(L"Две\nстроки");
    fixture.press(VK_TAB);
    EXPECT_EQ(fixture.focusName(), "descr2");
    EXPECT_EQ(WindowText(fixture.handle("descr1")), L"Две\r\nстроки");
    SetFocus(fixture.handle("descr1"));
    fixture.press(VK_TAB, kControl);
    EXPECT_EQ(WindowText(fixture.handle("descr1")), L"Две\r\nстроки");
}

TEST(Keys, TabSelectsAnEditBoxsWholeText)
{
    FormFixture fixture;
    SetWindowTextW(fixture.handle("Title"), L"Модель");
    SetFocus(fixture.handle("PageControl1"));
    fixture.press(VK_TAB);
    // EM_GETSEL gives the end as the position after the last selected character, so 0 to 6 covers
    // all six letters.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(fixture.handle("Title"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u);
}

TEST(Keys, EnterPressesTheSaveButtonOnlyWhileItHasTheFocus)
{
    FormFixture fixture;
    SetFocus(fixture.handle("ID"));
    // The box stays empty too: Enter must neither save nor leave a character behind.
    fixture.press(VK_RETURN);
    EXPECT_TRUE(fixture.boxes().empty());
    EXPECT_EQ(WindowText(fixture.handle("ID")), L"");
    SetFocus(fixture.handle("Button1"));
    fixture.press(VK_RETURN);
    EXPECT_EQ(fixture.boxes().size(), 1u);
}

TEST(Keys, ArrowsMoveThroughAGroupAndChooseAsTheyGo)
{
    FormFixture fixture;
    fixture.click("rsub1");
    SetFocus(fixture.handle("rsub1"));
    fixture.press(VK_DOWN);
    EXPECT_EQ(fixture.focusName(), "rsub2");
    EXPECT_EQ(SendMessageW(fixture.handle("rsub2"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(fixture.handle("rsub1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // From rsub2 the first Up goes back to rsub1 and the second wraps round to rsub7.
    fixture.press(VK_UP);
    fixture.press(VK_UP);
    EXPECT_EQ(fixture.focusName(), "rsub7");
    // The check box is no part of the group.
    EXPECT_EQ(SendMessageW(fixture.handle("addsub"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

} // namespace
} // namespace winformtest
