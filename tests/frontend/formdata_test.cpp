// Reading the form into a record and filling it from one, and the authorship switch.
#include "frontend/authorship.h"
#include "frontend/formdata.h"
#include "frontend/title.h"
#include "memory_controls.h"
#include "passport/cp1251.h"
#include "sample_passports.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using frontendtest::MemoryControls;
using passport::TPassport;
using passport::operator""_cp1251;
using namespace passport::testing;

// The controls are const, which also shows that reading a form needs no change to it.
TEST(FormData, TheStartStateReadsAsAnEmptyRecord)
{
    const MemoryControls controls;
    EXPECT_EQ(ReadForm(controls), TPassport{});
}

TEST(FormData, EveryRecordComesBackAsItWasFilledIn)
{
    std::vector<TPassport> records = {WorkedExample(), SamplePassport("551234")};
    RandomPassports random(7);
    for (int i = 0; i < 50; ++i)
        records.push_back(random.next());
    for (const TPassport& record : records) {
        // A record with two choices set in one group cannot come back whole, as a group of radio
        // buttons holds only one, so such records are left out.
        if (!ExtraChoices(record).empty())
            continue;
        // New controls for each record, so nothing left by the one before can hide a field that
        // was not filled.
        MemoryControls controls;
        FillControls(controls, record);
        EXPECT_EQ(ReadForm(controls), record) << record.ID;
    }
}

TEST(FormData, TextsTravelAsUtf16AndBackAsWindows1251)
{
    TPassport record;
    record.Title = "Модель «Ветерок» — №1"_cp1251;
    record.descr1 = "Две\r\nстроки"_cp1251;
    MemoryControls controls;
    FillControls(controls, record);
    EXPECT_EQ(controls.text(Designed("Title")), u"Модель «Ветерок» — №1");
    // The line break stays two characters, carriage return and line feed, on the way into the
    // controls.
    EXPECT_EQ(controls.text(Designed("descr1")), u"Две\r\nстроки");
    // What Windows-1251 cannot hold reads as "?", one for each character.
    controls.setText(Designed("Title"), u"Ғ\U0001F600.");
    // The text has four UTF-16 units, as the emoji takes two, yet it reads as three bytes: a
    // surrogate pair must count as one character and not give two question marks.
    EXPECT_EQ(ReadForm(controls).Title, "??.");
}

TEST(FormData, ExtraChoicesAreTheSecondOfAGroup)
{
    TPassport record;
    record.rsub2 = true;
    record.addsub = true;
    record.rind = true;
    // One choice in each group is no extra, and "addsub" never counts, since it is a check box
    // outside the groups.
    EXPECT_EQ(ExtraChoices(record), std::vector<const passport::Entry*>{});
    record.rsub6 = true;
    record.rsub7 = true;
    record.rcol = true;
    const auto extra = ExtraChoices(record);
    // ASSERT stops the test here if the size is wrong, as the lines below would otherwise read
    // past the end. "rsub2" and "rind" are missing from the list because the first choice of a
    // group is the one that stands.
    ASSERT_EQ(extra.size(), 3u);
    EXPECT_EQ(extra[0]->name, "rsub6");
    EXPECT_EQ(extra[1]->name, "rsub7");
    EXPECT_EQ(extra[2]->name, "rcol");
}

TEST(FormData, FillingClearsWhatTheRecordLeavesUnchecked)
{
    MemoryControls controls;
    controls.setChecked(Designed("rsub4"), true);
    controls.setChecked(Designed("rcol"), true);
    controls.setChecked(Designed("addsub"), true);
    // Filling must write the unchecked flags too: if it only set the true ones, the three choices
    // above would survive into the next record.
    FillControls(controls, TPassport{});
    EXPECT_EQ(ReadForm(controls), TPassport{});
}

TEST(FormData, AFilledPassportOpensAsTheFormStarts)
{
    MemoryControls controls;
    // Page, choice and focus are all moved away from their starting values, so each check below
    // can fail; choosing "rcol" has also hidden Panel1.
    controls.setCurrentPage(2);
    controls.setChecked(Designed("rcol"), true);
    controls.setFocus(Designed("tchf"), FocusReason::Other);

    // An empty record chooses neither kind, so no switch runs that would show a panel. The filling
    // itself has to bring Panel1 back.
    FillPassport(controls, TPassport{});
    EXPECT_EQ(controls.currentPage(), 0);
    EXPECT_EQ(controls.focus(), &Designed("PageControl1"));
    EXPECT_FALSE(controls.hidden(Designed("Panel1")));
    EXPECT_FALSE(controls.hidden(Designed("Panel2")));

    // The worked example has an individual author, so Panel2 is hidden now, on controls that were
    // already filled once.
    FillPassport(controls, WorkedExample());
    EXPECT_FALSE(controls.hidden(Designed("Panel1")));
    EXPECT_TRUE(controls.hidden(Designed("Panel2")));
}

TEST(Authorship, EachKindShowsItsPanelAndKeepsEveryText)
{
    MemoryControls controls;
    controls.setText(Designed("indf"), u"Иванов");
    controls.setText(Designed("colname"), u"Кружок");
    // The switch is called directly, without the radio buttons, so only its effect on panels and
    // texts is tried.
    ShowCollectiveOfAuthors(controls);
    EXPECT_TRUE(controls.hidden(Designed("Panel1")));
    EXPECT_FALSE(controls.hidden(Designed("Panel2")));
    ShowIndividualAuthor(controls);
    EXPECT_FALSE(controls.hidden(Designed("Panel1")));
    EXPECT_TRUE(controls.hidden(Designed("Panel2")));
    EXPECT_EQ(controls.text(Designed("indf")), u"Иванов");
    EXPECT_EQ(controls.text(Designed("colname")), u"Кружок");
}

// Lower case as far as these tests need it: Latin and Russian capitals.
std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower) {
        // Both alphabets lie 0x20 below their small letters: "A" is 0x41 and "a" 0x61, U+0410
        // becomes U+0430. "Ё" (U+0401) is outside the range and stays a capital.
        if ((c >= u'A' && c <= u'Z') || (c >= u'\u0410' && c <= u'\u042F'))
            c = static_cast<char16_t>(c + 0x20);
    }
    return lower;
}

TEST(Title, IsTheFileNameCutAtItsFirstFullStopWithItsFirstLetterAsItIs)
{
    // Traced: the folder goes, "ENTRY.EXE" is cut to "ENTRY", "E" is kept and "NTRY" lowered.
    EXPECT_EQ(ApplicationTitle(u"C:\\Games\\ENTRY.EXE", Lower), u"Entry");
    EXPECT_EQ(ApplicationTitle(u"C:\\Entry.new.exe", Lower), u"Entry");
    // The first letter is kept, not raised: a small "e" stays small.
    EXPECT_EQ(ApplicationTitle(u"/usr/bin/eNTRY.exe", Lower), u"entry");
    // Both kinds of slash separate folders, and the full stops in "A.B" and "C.D" do not count, as
    // the cut is made in the file name alone.
    EXPECT_EQ(ApplicationTitle(u"C:\\A.B/C.D\\ПАСПОРТ.exe", Lower), u"Паспорт");
    // The first full stop opens the name, so nothing is left in front of it.
    EXPECT_EQ(ApplicationTitle(u"/opt/.hidden", Lower), u"");
    // The first letter here is a surrogate pair, which must be kept whole; "BC" after it is
    // lowered.
    EXPECT_EQ(ApplicationTitle(u"/opt/\U0001D400BC.exe", Lower), u"\U0001D400bc");
}

} // namespace
} // namespace frontend
