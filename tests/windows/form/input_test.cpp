// What the Windows form's fields take in: text as the rules of a passport's fields give it,
// however it comes (typed, pasted, set by code), with the notice beside the field; and opening
// saved passports, from the command line's start and by a drop onto the window.
#include "form_fixture.h"
#include "frontend/formdata.h"
#include "notice.h"
#include "passport/cp1251.h"
#include "passport/field_text.h"
#include "passport/file.h"
#include "sample_passports.h"
#include "winform/openpassport.h"

#include <gtest/gtest.h>
#include <shlobj.h>

namespace winformtest {
namespace {

using passport::TPassport;
using passport::operator""_cp1251;

// A hidden notice reads as empty whatever text its window still holds, so an expected L"" means
// that nothing is shown, not that the text was cleared.
std::wstring NoticeText(FormFixture& fixture)
{
    HWND notice = fixture.form().fieldNotice().window();
    return IsWindowVisible(notice) ? WindowText(notice) : std::wstring();
}

// The text goes through the system clipboard and replaces what it held, so the field takes it by
// the same message as a user's paste. A failed ASSERT_TRUE leaves only this helper: the calling
// test runs on.
void Paste(HWND field, const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(field));
    EmptyClipboard();
    // CF_UNICODETEXT ends at a zero, so one more wchar_t is counted and copied: the memo's 20
    // characters below take 21 * 2 = 42 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    // Once this succeeds the system owns the block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    // Sent, not posted: the paste has been handled when the call returns, and the field can be
    // read at once.
    SendMessageW(field, WM_PASTE, 0, 0);
}

// Windows-1251 has neither «ө» nor the emoji. The emoji is two wchar_t units in UTF-16, yet it
// must become one «?», not two, and the notice must name it whole.
TEST(Input, ACharacterThatAPassportCannotHoldBecomesAQuestionMarkAndTheNoticeSaysSo)
{
    FormFixture fixture;
    SetFocus(fixture.handle("Title"));
    fixture.type(L"Мөдель \U0001F600");
    EXPECT_EQ(WindowText(fixture.handle("Title")), L"М?дель ?");
    EXPECT_EQ(NoticeText(fixture),
              L"Символы «ө», «\U0001F600» нельзя сохранить в паспорте и заменены на «?»");
    // The notice is withdrawn when the focus leaves the field.
    fixture.press(VK_TAB);
    EXPECT_EQ(NoticeText(fixture), L"");
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()).Title, "М?дель ?"_cp1251);
}

TEST(Input, APastedAddressKeepsToOneLineInAnEditBoxAndItsLinesInAMemo)
{
    FormFixture fixture;
    HWND address = fixture.handle("pubaddress");
    SetFocus(address);
    Paste(address, L"г. Тверь,\r\nул. Ленина, д. 5\n");
    // The pair \r\n counts as one break and gives one space, not two. The last \n gives a space
    // too, which stays at the end untrimmed.
    EXPECT_EQ(WindowText(address), L"г. Тверь, ул. Ленина, д. 5 ");
    EXPECT_EQ(NoticeText(fixture), L"Переводы строки заменены пробелами: в этом поле одна строка");

    HWND memo = fixture.handle("descr1");
    SetFocus(memo);
    Paste(memo, L"Первая\nвторая\rтретья");
    // A lone \n and a lone \r each become \r\n, the only break that a multi-line edit control
    // shows as a new line.
    EXPECT_EQ(WindowText(memo), L"Первая\r\nвторая\r\nтретья");
    EXPECT_EQ(NoticeText(fixture), L"");

    // The file that the save writes reads back as the fields show.
    const TPassport record = frontend::ReadForm(fixture.form().controls());
    EXPECT_NO_THROW(passport::RequireWritable(record));
}

// SetWindowTextW reaches the field as WM_SETTEXT, apart from the messages of typing and pasting,
// and without the focus. The line break must still turn into a space.
TEST(Input, TextSetByCodeIsGuardedToo)
{
    FormFixture fixture;
    SetWindowTextW(fixture.handle("tchf"), L"Петров\nИван");
    EXPECT_EQ(WindowText(fixture.handle("tchf")), L"Петров Иван");
}

TEST(Open, APassportFileFillsTheFormAsItStartedWithIt)
{
    FormFixture fixture;
    const TPassport record = passport::testing::WorkedExample();
    passport::testing::WriteFile("550000.txt", passport::FormatPassportFile(record));
    // Leaves the first page before the file is opened, so that page 0 below shows that opening
    // goes back to it.
    fixture.clickTab(2);
    EXPECT_EQ(winform::OpenPassport(fixture.form(), L"550000.txt"), std::nullopt);
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()), record);
    EXPECT_EQ(fixture.form().controls().currentPage(), 0);
    EXPECT_EQ(fixture.focusName(), "PageControl1");
    EXPECT_FALSE(IsWindowVisible(fixture.handle("Panel2")));
}

TEST(Open, AMissingFileIsNamedInRussianAndTheFormStaysAsItWas)
{
    FormFixture fixture;
    // Gives the form a value that a failed opening could lose; it is checked after both failures.
    SetWindowTextW(fixture.handle("Title"), L"Модель");
    const auto notice = winform::OpenPassport(fixture.form(), L"551111.txt");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "Файл 551111.txt не найден."_cp1251);
    EXPECT_EQ(notice->caption, "Ошибка открытия электронного паспорта работы"_cp1251);
    // A folder under a passport's name does exist, so it must get a message of its own, not the
    // one for a missing file.
    std::filesystem::create_directory("551112.txt");
    EXPECT_EQ(winform::OpenPassport(fixture.form(), L"551112.txt")->text,
              "551112.txt — это папка, а не файл паспорта."_cp1251);
    EXPECT_EQ(WindowText(fixture.handle("Title")), L"Модель");
}

TEST(Open, OnStartTheNoticeWaitsUntilTheWindowIsShown)
{
    FormFixture fixture;
    winform::OpenOnStart(fixture.form(), L"551111.txt");
    // Nothing may be shown before messages are pumped: the notice has to wait in the queue, not
    // come out of the call itself.
    EXPECT_TRUE(fixture.boxes().empty());
    fixture.pump();
    ASSERT_EQ(fixture.boxes().size(), 1u);
    EXPECT_EQ(fixture.boxes().front().text, "Файл 551111.txt не найден."_cp1251);
}

// A drop of one file, as Explorer makes it: the file's full path in a DROPFILES block.
void Drop(HWND window, const std::wstring& path)
{
    // The list of names ends with an empty name, so two zeros follow the path: one ends it, one
    // ends the list. GHND fills the block with zeros, and only the path's own characters need
    // copying.
    const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GHND, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(data));
    // The offset of the first name from the block's start: right behind the header.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::copy_n(path.c_str(), path.size(),
                reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES)));
    GlobalUnlock(data);
    // The block is not freed here: by the rules of WM_DROPFILES the window that receives it
    // releases it with DragFinish.
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(data), 0);
}

TEST(Open, ADroppedFileAsksBeforeItReplacesWhatWasTyped)
{
    FormFixture fixture;
    const TPassport record = passport::testing::SamplePassport("551234");
    passport::testing::WriteFile("551234.txt", passport::FormatPassportFile(record));
    const std::wstring path = std::filesystem::absolute("551234.txt").wstring();

    SetWindowTextW(fixture.handle("Title"), L"Набранное");
    // The same file is dropped twice. Answered no, the first drop must leave the typed title;
    // answered yes, the second must replace the whole record.
    fixture.answerQuestions(false);
    Drop(fixture.form().window(), path);
    ASSERT_EQ(fixture.questions().size(), 1u);
    EXPECT_EQ(fixture.questions().front(),
              "Заменить введённые данные данными из файла 551234.txt?"_cp1251);
    EXPECT_EQ(WindowText(fixture.handle("Title")), L"Набранное");

    fixture.answerQuestions(true);
    Drop(fixture.form().window(), path);
    EXPECT_EQ(frontend::ReadForm(fixture.form().controls()), record);
    EXPECT_TRUE(fixture.boxes().empty());
}

} // namespace
} // namespace winformtest
