// The controls as built: each designed control is a window of its kind at its place, with its
// caption and font, and the window is framed as designed.
#include "form_fixture.h"
#include "form_windows.h"
#include "frontend/design.h"
#include "passport/entries.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace winformtest {
namespace {

using frontend::Control;
using frontend::Kind;

LONG_PTR StyleOf(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

LOGFONTW FontOf(HWND window)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

TEST(Controls, EveryDesignedControlIsAWindowOfItsKindUnderItsParent)
{
    FormFixture fixture;
    for (const Control& control : frontend::DesignedControls()) {
        HWND window = fixture.handle(control.name);
        ASSERT_TRUE(IsWindow(window)) << control.name;
        EXPECT_EQ(KindOfWindow(window), control.kind) << control.name;
        const Control* parent = frontend::ParentOf(control);
        HWND parentWindow = GetParent(window);
        HWND expected = parent ? fixture.handle(parent->name) : fixture.form().clientArea();
        EXPECT_EQ(parentWindow, expected) << control.name;
    }
}

TEST(Controls, PlacesSizesAndCaptionsAreTheDesigns)
{
    FormFixture fixture;
    for (const Control& control : frontend::DesignedControls()) {
        HWND window = fixture.handle(control.name);
        if (control.kind == Kind::Page)
            continue;
        const frontend::Rect place = PlaceInParent(window);
        if (control.kind == Kind::Label) {
            // A label is as wide as its text in the system's MS Sans Serif, which the design was
            // measured in; its corner is the design's.
            EXPECT_EQ(place.left, control.place.left) << control.name;
            EXPECT_EQ(place.top, control.place.top) << control.name;
            EXPECT_NEAR(place.width, control.place.width, 1) << control.name;
            EXPECT_EQ(place.height, control.place.height) << control.name;
        } else {
            EXPECT_EQ(place, control.place) << control.name;
        }
        if (control.kind == Kind::Label || control.kind == Kind::Radio ||
            control.kind == Kind::Check || control.kind == Kind::Button) {
            EXPECT_EQ(WindowText(window), std::wstring(control.text.begin(), control.text.end()))
                << control.name;
        }
    }
}

TEST(Controls, TheWindowIsFramedAndCaptionedAsDesigned)
{
    FormFixture fixture;
    HWND window = fixture.form().window();
    EXPECT_EQ(WindowText(window), L"Электронный паспорт работы ");
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(frame.left, 249);
    EXPECT_EQ(frame.top, 15);
    // Wine's frame is the one that the design was made for: no larger outer size is needed.
    EXPECT_EQ(frame.right - frame.left, 721);
    EXPECT_EQ(frame.bottom - frame.top, 734);
    EXPECT_EQ(client.right, 713);
    EXPECT_EQ(client.bottom, 707);
    const LONG_PTR style = StyleOf(window);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
}

TEST(Controls, FontsAreTheSystemsMsSansSerifInTheirRoles)
{
    FormFixture fixture;
    struct Role {
        const char* control;
        LONG height;
        bool bold;
    };
    for (const Role& role :
         {Role{"Label2", -13, true}, Role{"Label41", -13, true}, Role{"Label4", -11, true},
          Role{"Label15", -11, true}, Role{"Button1", -11, true}, Role{"Label9", -11, false},
          Role{"c6c", -11, false}, Role{"rsub1", -11, false}, Role{"PageControl1", -11, false}}) {
        const LOGFONTW font = FontOf(fixture.handle(role.control));
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif") << role.control;
        EXPECT_EQ(font.lfHeight, role.height) << role.control;
        EXPECT_EQ(font.lfWeight >= FW_BOLD, role.bold) << role.control;
    }
}

TEST(Controls, KindsBehaveAsDesigned)
{
    FormFixture fixture;
    // Edit boxes and memos take text of any length; memos wrap, with a vertical bar only.
    EXPECT_GE(SendMessageW(fixture.handle("Title"), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    const LONG_PTR memo = StyleOf(fixture.handle("descr1"));
    EXPECT_TRUE(memo & WS_VSCROLL);
    EXPECT_FALSE(memo & (WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_TRUE(memo & ES_WANTRETURN);
    // No caption holds an accelerator.
    EXPECT_TRUE(StyleOf(fixture.handle("Label11")) & SS_NOPREFIX);
    // The pages' tabs in their order.
    HWND tabs = fixture.handle("PageControl1");
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
    wchar_t caption[16] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 16;
    SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, L"Часть 3");
}

TEST(Controls, AtStartPageOneIsShownAndNothingIsChosen)
{
    FormFixture fixture;
    EXPECT_EQ(fixture.form().controls().currentPage(), 0);
    EXPECT_TRUE(IsWindowVisible(fixture.handle("TabSheet1")));
    EXPECT_FALSE(IsWindowVisible(fixture.handle("TabSheet2")));
    for (const passport::Entry& field : passport::kFields) {
        HWND window = fixture.handle(field.name);
        if (field.isText()) {
            EXPECT_EQ(WindowText(window), L"") << field.name;
        } else {
            EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_UNCHECKED) << field.name;
        }
    }
    EXPECT_EQ(fixture.focusName(), "PageControl1");
}

TEST(Controls, FieldsAreNamedForScreenReadersAfterTheirLabels)
{
    FormFixture fixture;
    EXPECT_EQ(fixture.form().accessibleName(frontend::Designed("c2f")), L"Участник 2: Фамилия");
    // Where no annotation is read, a screen reader names a field by the label just before it.
    for (const passport::Entry& field : passport::kFields) {
        const Control& control = frontend::Designed(field.name);
        if (const Control* label = frontend::LabelOf(control)) {
            EXPECT_EQ(GetWindow(fixture.handle(field.name), GW_HWNDPREV),
                      fixture.handle(label->name))
                << field.name;
        }
    }
}

} // namespace
} // namespace winformtest
