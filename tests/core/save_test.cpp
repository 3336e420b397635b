// The save command over a record: which box it shows, and that it writes only a passing record.
#include "messagebox_recorder.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace passport {
namespace {

using testing::RecordedBox;

// GoogleTest builds a new fixture object for each test, so the recorder starts empty and boxes()
// holds only what that test's own saves showed.
class SavePassportTest : public testing::ScratchTest {
protected:
    void save(const TPassport& passport) { SavePassport(passport, recorder_.box()); }
    const std::vector<RecordedBox>& boxes() const { return recorder_.boxes; }

private:
    testing::MessageBoxRecorder recorder_;
};

TEST_F(SavePassportTest, ShowsTheProblemsAndWritesNothing)
{
    TPassport passport = testing::WorkedExample();
    passport.Title.clear();
    passport.ID = "560000";
    save(passport);
    // The expected text is taken from CheckPassport itself, so this pins which text the box
    // carries, not its wording. Comparing the whole vector also proves that only one box appeared.
    const RecordedBox errorBox{
        CheckPassport(passport),
        std::string("Ошибка: не заполнено одно из обязательных полей"_cp1251), 16};
    EXPECT_EQ(boxes(), std::vector<RecordedBox>{errorBox});
    EXPECT_TRUE(testing::Listing(scratch()).empty());
}

TEST_F(SavePassportTest, WritesAndNamesTheFileAsTyped)
{
    TPassport passport = testing::WorkedExample();
    // The leading space must survive in both places: the file is " 550000.txt", and the message
    // has two spaces before the number, one of its own and one from the ID.
    passport.ID = " 550000";
    save(passport);
    const RecordedBox successBox{
        std::string("Электронный паспорт работы сохранен в файле  550000.txt"_cp1251),
        std::string("Результат сохранения электронного паспорта работы"_cp1251), 64};
    EXPECT_EQ(boxes(), std::vector<RecordedBox>{successBox});
    EXPECT_EQ(testing::ReadFile(" 550000.txt"), FormatPassportFile(passport));
}

TEST_F(SavePassportTest, PassesAnIOErrorOnWithoutABox)
{
    // A directory already holding the target name makes the write fail without relying on
    // permissions.
    std::filesystem::create_directory("550000.txt");
    try {
        save(testing::WorkedExample());
        ADD_FAILURE() << "no error";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), 5);
    }
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace passport
