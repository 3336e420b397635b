// The form's design as the build made it from the .ui files: every field has its control, every
// label names a control beside it, and the places, captions and fonts are those designed.
#include "frontend/accessiblenames.h"
#include "frontend/design.h"
#include "frontend/formdata.h"
#include "frontend/labels.h"
#include "passport/entries.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace frontend {
namespace {

// Gives the kind of control that a field of the record needs, independently of the design, so that
// the two can be compared.
Kind KindOf(const passport::Entry& field)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a field kind is added.
    switch (field.kind) {
    case passport::FieldKind::Line:
        return Kind::Edit;
    case passport::FieldKind::Memo:
        return Kind::Memo;
    case passport::FieldKind::Flag:
        // "addsub" is the one flag that stands alone as a check box; every other flag is a choice
        // within a group.
        return field.name == "addsub" ? Kind::Check : Kind::Radio;
    case passport::FieldKind::Header:
        break;
    }
    // Only the header, or a value outside the enumeration, gets here. The failure is recorded
    // without stopping the test, and Label is returned just to give the caller a value.
    ADD_FAILURE() << "the header is no field";
    return Kind::Label;
}

TEST(Design, EveryFieldHasAControlOfItsKind)
{
    for (const passport::Entry& field : passport::kFields)
        EXPECT_EQ(ControlOf(field).kind, KindOf(field)) << field.name;
}

TEST(Design, NamesAreUniqueAndParentsComeFirst)
{
    std::set<std::string_view> names;
    for (const Control& control : DesignedControls()) {
        // insert() reports false in second when the name was already there, so the message names
        // the later of two controls that share one.
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        // A control's parent has a lower index than the control, so one pass in order meets each
        // parent before its children. A control without a parent has -1, which passes even at
        // index 0.
        EXPECT_LT(control.parent, IndexOf(control)) << control.name;
        if (const Control* parent = ParentOf(control)) {
            EXPECT_TRUE(parent->kind == Kind::Pages || parent->kind == Kind::Page ||
                        parent->kind == Kind::Panel)
                << control.name;
            // The two sides must agree: TabSheet1 in PageControl1 gives true and true, Panel1 in a
            // page gives false and false. A panel put straight into the page control, or a page
            // inside a panel, fails.
            EXPECT_EQ(parent->kind == Kind::Pages, control.kind == Kind::Page) << control.name;
        }
    }
}

TEST(Design, LabelsNameEntryControlsOfTheirOwnParent)
{
    for (const Control& label : DesignedControls()) {
        // A negative index marks a control that names no other; it has to be skipped before the
        // index is used and cast to an unsigned type below.
        if (label.names < 0)
            continue;
        const Control& named = DesignedControls()[static_cast<std::size_t>(label.names)];
        EXPECT_EQ(label.kind, Kind::Label) << label.name;
        EXPECT_TRUE(named.kind == Kind::Edit || named.kind == Kind::Memo) << label.name;
        EXPECT_EQ(named.parent, label.parent) << label.name;
        // LabelOf must lead back to this very label, compared by address. Two labels that name one
        // control would therefore fail, as only one of them can be returned.
        EXPECT_EQ(LabelOf(named), &label) << label.name;
    }
}

TEST(Design, TheWindowAndItsTopBand)
{
    // The space at the end belongs to the caption.
    EXPECT_EQ(kWindow.caption, u"Электронный паспорт работы ");
    // The numbers are left, top, width and height. The outer parentheses keep the macro from
    // splitting the braces at their commas. The frame is 8 pixels wider and 27 higher than the
    // client area below.
    EXPECT_EQ(kWindow.frame, (Rect{249, 15, 721, 734}));
    EXPECT_EQ(kWindow.clientWidth, 713);
    EXPECT_EQ(kWindow.clientHeight, 707);

    EXPECT_EQ(Designed("Image1").kind, Kind::Image);
    EXPECT_EQ(Designed("Image1").place, (Rect{0, 0, 713, 113}));
    EXPECT_EQ(Designed("Label2").text, u"Идентификатор работы:");
    EXPECT_EQ(Designed("Label2").font, Font::Heading);
    EXPECT_EQ(Designed("ID").place, (Rect{416, 112, 73, 21}));
    // The band below ends at 136 + 529 = 665, which leaves 7 pixels before the button at 672.
    EXPECT_EQ(Designed("PageControl1").place, (Rect{16, 136, 681, 529}));
    EXPECT_EQ(Designed("Button1").text, u"Записать файл с электронным паспортом работы");
    EXPECT_EQ(Designed("Button1").font, Font::RedItem);
    EXPECT_EQ(Designed("Button1").place, (Rect{208, 672, 329, 25}));
    // A parent of -1 means that the control stands directly on the window.
    for (const std::string_view name : {"PageControl1", "ID", "Button1"})
        EXPECT_EQ(Designed(name).parent, -1) << name;
    // The tab order is not the order on the screen: the pages come before "ID", although "ID"
    // stands above them.
    EXPECT_EQ(Designed("PageControl1").tabOrder, 0);
    EXPECT_EQ(Designed("ID").tabOrder, 1);
    EXPECT_EQ(Designed("Button1").tabOrder, 2);
}

TEST(Design, PagesAndPanels)
{
    const std::u16string_view captions[] = {u"Часть 1", u"Часть 2", u"Часть 3", u"Часть 4"};
    for (int page = 0; page < 4; ++page) {
        const Control& sheet = Designed("TabSheet" + std::to_string(page + 1));
        EXPECT_EQ(sheet.kind, Kind::Page);
        EXPECT_EQ(ParentOf(sheet), &Designed("PageControl1"));
        // A page's tab order counts from 0 and serves as its page number; MemoryControls relies on
        // this to tell which page is shown.
        EXPECT_EQ(sheet.tabOrder, page);
        EXPECT_EQ(sheet.text, captions[page]);
    }
    EXPECT_EQ(ParentOf(Designed("c4i")), &Designed("Panel2"));
    // PageOf has to climb past the panel: the parent of "c4i" is Panel2, and its page is one level
    // further up.
    EXPECT_EQ(PageOf(Designed("c4i")), &Designed("TabSheet2"));
    EXPECT_EQ(Designed("Panel1").place, (Rect{8, 72, 657, 73}));
    // Panel1 covers the rows 72 to 144, so the two panels share one row of pixels at 144.
    EXPECT_EQ(Designed("Panel2").place, (Rect{8, 144, 657, 353}));
    EXPECT_EQ(Designed("c5c").place, (Rect{520, 232, 41, 21}));
    EXPECT_EQ(Designed("Label15").font, Font::Item);
}

TEST(Design, AccessibleNamesAreTheLabelsAndNeverShared)
{
    std::set<std::u16string> names;
    for (const passport::Entry& field : passport::kFields) {
        const std::u16string name = AccessibleName(ControlOf(field));
        EXPECT_FALSE(name.empty()) << field.name;
        // Controls in a table of authors share their column headings, so the heading alone would
        // repeat; the row or group in front, as in "Участник 2: Фамилия", keeps the names apart.
        EXPECT_TRUE(names.insert(name).second) << field.name;
    }
    // The designed label reads "Идентификатор работы:", and its colon is left out of the name.
    EXPECT_EQ(AccessibleName(Designed("ID")), u"Идентификатор работы");
    EXPECT_EQ(AccessibleName(Designed("Title")), u"1.1. Название работы");
    EXPECT_EQ(AccessibleName(Designed("c2f")), u"Участник 2: Фамилия");
    EXPECT_EQ(AccessibleName(Designed("tcho")), u"Руководитель: Отчество");
    EXPECT_EQ(AccessibleName(Designed("rsub3")), u"Раздел фестиваля: 3. Техническое творчество");
    EXPECT_EQ(AccessibleName(Designed("Button1")), u"Записать файл с электронным паспортом работы");
    // A label gets no name of its own; its text goes to the control that it names.
    EXPECT_EQ(AccessibleName(Designed("Label2")), u"");
}

// A label wider in its face than designed moves left, clear of the field it names, and only then.
TEST(Design, ALabelKeepsClearOfItsFieldOnTheSameLine)
{
    // The field covers 100 to 180 across and 20 to 41 down, the far edges not included. The cases
    // below are set around these limits.
    const Rect field{100, 20, 80, 21};
    // A label at 40 that is 75 wide ends at 115, so it moves 15 to the left, to 25. One at 10 that
    // is 200 wide ends at 210 and would move to -100, but stops at 0. Touching is not overlapping:
    // tops of 41 and 7 (7 + 13 = 20) only meet the field's edges.
    const struct {
        Rect label;
        int left;
    } cases[] = {
        {{40, 24, 50, 13}, 40},   // ends before the field
        {{40, 24, 60, 13}, 40},   // ends right against it, as the design sets some
        {{40, 24, 75, 13}, 25},   // runs 15 pixels into it
        {{10, 24, 200, 13}, 0},   // never beyond the parent's edge
        {{40, 41, 75, 13}, 40},   // below the field
        {{40, 7, 75, 13}, 40},    // above it
        {{120, 24, 75, 13}, 120}, // to its right
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftClearOfField(c.label, field), c.left)
            << c.label.left << ',' << c.label.top << ' ' << c.label.width;
}

// There are two ways to look up a name: FindDesigned gives null for an unknown one, Designed
// throws, so its result can be used without a check.
TEST(Design, AMissingNameIsAProgrammingError)
{
    EXPECT_EQ(FindDesigned("Label99"), nullptr);
    EXPECT_THROW(Designed("Label99"), std::logic_error);
}

} // namespace
} // namespace frontend
