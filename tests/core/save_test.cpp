// The save command over a record: which box it shows, and that it writes only a passing record.
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "sample.h"
#include "scratch.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace passport {
namespace {

struct Box {
    std::string text;
    std::string caption;
    unsigned flags;
    friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& box, std::ostream* os)
{
    *os << '{' << ::testing::PrintToString(box.text) << ", "
        << ::testing::PrintToString(box.caption) << ", " << box.flags << '}';
}

class SavePassportTest : public test::ScratchTest {
protected:
    void save(const TPassport& passport)
    {
        SavePassport(passport,
                     [this](const std::string& text, const std::string& caption, unsigned flags) {
                         boxes.push_back({text, caption, flags});
                     });
    }

    std::vector<Box> boxes;
};

TEST_F(SavePassportTest, ShowsTheProblemsAndWritesNothing)
{
    TPassport passport = test::WorkedExample();
    passport.Title.clear();
    passport.ID = "560000";
    save(passport);
    const Box errorBox{CheckPassport(passport),
                       std::string("Ошибка: не заполнено одно из обязательных полей"_cp1251), 16};
    EXPECT_EQ(boxes, std::vector<Box>{errorBox});
    EXPECT_TRUE(test::Listing(scratch()).empty());
}

TEST_F(SavePassportTest, WritesAndNamesTheFileAsTyped)
{
    TPassport passport = test::WorkedExample();
    passport.ID = " 550000";
    save(passport);
    const Box successBox{
        std::string("Электронный паспорт работы сохранен в файле  550000.txt"_cp1251),
        std::string("Результат сохранения электронного паспорта работы"_cp1251), 64};
    EXPECT_EQ(boxes, std::vector<Box>{successBox});
    EXPECT_EQ(test::ReadFile(" 550000.txt"), FormatPassportFile(passport));
}

TEST_F(SavePassportTest, PassesAnIOErrorOnWithoutABox)
{
    std::filesystem::create_directory("550000.txt");
    try {
        save(test::WorkedExample());
        ADD_FAILURE() << "no error";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), 5);
    }
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace passport
