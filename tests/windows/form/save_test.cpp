// The save command on the Windows form: reading the controls, a save refused with the error box
// and nothing written, a save written byte for byte with the success box, a failed write reported
// by the application object, and the authorship switch.
#include "form_fixture.h"
#include "frontend/formdata.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "sample_passports.h"

#include <gtest/gtest.h>

namespace winformtest {
namespace {

using passport::TPassport;
using passport::operator""_cp1251;
using passport::testing::RecordedBox;

TEST(Save, AnEmptyFormIsRefusedWithEveryProblemAndNothingIsWritten)
{
    FormFixture fixture;
    fixture.click("Button1");
    ASSERT_EQ(fixture.boxes().size(), 1u);
    const RecordedBox& box = fixture.boxes().front();
    EXPECT_EQ(box.caption, "Ошибка: не заполнено одно из обязательных полей"_cp1251);
    EXPECT_EQ(box.flags, passport::kIconError);
    // The box must carry the checker's text for an empty record unchanged. As both sides come from
    // the same function, the count of \r below pins the length of the list on its own.
    EXPECT_EQ(box.text, passport::CheckPassport(TPassport{}));
    EXPECT_EQ(std::count(box.text.begin(), box.text.end(), '\r'), 17);
    // Listing the current folder proves that nothing was written only because the test starts in
    // an empty one.
    EXPECT_TRUE(passport::testing::Listing(".").empty());
    // The form is as it was: the same page, the same (empty) values.
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()), TPassport{});
}

// The number in the record gives the file its name, 550000.txt, in the current folder. The box is
// compared whole: text, caption and flags.
TEST(Save, AFilledFormIsWrittenByteForByteAndConfirmed)
{
    FormFixture fixture;
    const TPassport record = passport::testing::WorkedExample();
    frontend::FillControls(fixture.form().controls(), record);
    fixture.click("Button1");
    ASSERT_EQ(fixture.boxes().size(), 1u);
    EXPECT_EQ(
        fixture.boxes().front(),
        (RecordedBox{std::string("Электронный паспорт работы сохранен в файле 550000.txt"_cp1251),
                     std::string("Результат сохранения электронного паспорта работы"_cp1251),
                     passport::kIconInformation}));
    EXPECT_EQ(passport::testing::ReadFile("550000.txt"), passport::FormatPassportFile(record));
    // A save only reads the controls: the form must hold the same record afterwards, ready for
    // another save.
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()), record);
}

// The \n typed into the memo must come out as \r\n in the record. «, » and № have codes in
// Windows-1251, so none of them may turn into a question mark.
TEST(Save, TypedTextIsSavedInWindows1251WithMemoLinesInCrLf)
{
    FormFixture fixture;
    SetFocus(fixture.handle("descr1"));
    fixture.type(L"Действующая модель.\nВысота 40 см.");
    SetFocus(fixture.handle("Title"));
    fixture.type(L"Модель «Ветерок» №1");
    // The record is read from the controls without a click on the save button, so no file comes
    // into this test.
    const TPassport record = frontend::ReadForm(fixture.form().controls());
    EXPECT_EQ(record.descr1, "Действующая модель.\r\nВысота 40 см."_cp1251);
    EXPECT_EQ(record.Title, "Модель «Ветерок» №1"_cp1251);
}

TEST(Save, AFailedWriteIsReportedUnderTheTitleAndTheProgramGoesOn)
{
    FormFixture fixture;
    const TPassport record = passport::testing::WorkedExample();
    frontend::FillControls(fixture.form().controls(), record);
    // A folder that already has the file's name makes the write fail whatever rights the tests run
    // with, and removing it is enough to let the next save through.
    std::filesystem::create_directory("550000.txt");
    fixture.click("Button1");
    ASSERT_EQ(fixture.boxes().size(), 1u);
    const RecordedBox& box = fixture.boxes().front();
    // The title keeps the file name's first letter as it is.
    EXPECT_EQ(box.caption, "winform_tests");
    EXPECT_EQ(box.flags, passport::kIconError);
    EXPECT_EQ(box.text, "File access denied.");
    // What was entered must survive the failure, or the second save would have nothing to write.
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()), record);

    // Mended, the same save goes through.
    std::filesystem::remove("550000.txt");
    fixture.click("Button1");
    // Boxes add up within a fixture: the first is still the error, and the new one is at the back.
    ASSERT_EQ(fixture.boxes().size(), 2u);
    EXPECT_EQ(fixture.boxes().back().flags, passport::kIconInformation);
}

// A fresh form shows both panels, as no kind is chosen yet. The first click hides one, and later
// clicks swap them.
TEST(Authorship, EachKindShowsItsPanelAndASecondClickChangesNothing)
{
    FormFixture fixture;
    fixture.clickTab(1);
    EXPECT_TRUE(IsWindowVisible(fixture.handle("Panel1")));
    EXPECT_TRUE(IsWindowVisible(fixture.handle("Panel2")));
    // Set before the kind is switched to and fro: the text must still be there at the end, so
    // hiding panels clears nothing.
    SetWindowTextW(fixture.handle("indf"), L"Иванов");
    fixture.click("rcol");
    EXPECT_FALSE(IsWindowVisible(fixture.handle("Panel1")));
    EXPECT_TRUE(IsWindowVisible(fixture.handle("Panel2")));
    EXPECT_EQ(SendMessageW(fixture.handle("rind"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Clicking the chosen button again must not toggle it off or bring the other panel back.
    fixture.click("rcol");
    EXPECT_EQ(SendMessageW(fixture.handle("rcol"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowVisible(fixture.handle("Panel1")));
    fixture.click("rind");
    EXPECT_TRUE(IsWindowVisible(fixture.handle("Panel1")));
    EXPECT_FALSE(IsWindowVisible(fixture.handle("Panel2")));
    EXPECT_EQ(WindowText(fixture.handle("indf")), L"Иванов");
    const TPassport record = frontend::ReadForm(fixture.form().controls());
    EXPECT_TRUE(record.rind);
    EXPECT_FALSE(record.rcol);
    EXPECT_EQ(record.indf, "Иванов"_cp1251);
}

TEST(Authorship, ASectionExcludesTheOthersAndTheCheckBoxStandsApart)
{
    FormFixture fixture;
    fixture.click("rsub1");
    // Clicked between two sections, so that choosing the second has the chance to clear it. It
    // must stay set while rsub1 goes off.
    fixture.click("addsub");
    fixture.click("rsub3");
    const TPassport record = frontend::ReadForm(fixture.form().controls());
    EXPECT_FALSE(record.rsub1);
    EXPECT_TRUE(record.rsub3);
    EXPECT_TRUE(record.addsub);
}

} // namespace
} // namespace winformtest
