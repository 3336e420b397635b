// Saving for real: replacement, names, and no temporary file left behind.
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <string>

namespace passport {
namespace {

namespace fs = std::filesystem;

class WritePassportFileTest : public testing::ScratchTest {};

TEST_F(WritePassportFileTest, ReplacesAnEarlierFileWhollyAndNothingElse)
{
    TPassport first = testing::WorkedExample();
    first.Title = std::string(5000, 'T');
    WritePassportFile(first);
    TPassport other = testing::WorkedExample();
    other.ID = "550001";
    WritePassportFile(other);

    TPassport second = testing::WorkedExample();
    second.Title = "T";
    WritePassportFile(second);

    EXPECT_EQ(testing::Listing(scratch()), (std::set<std::string>{"550000.txt", "550001.txt"}));
    EXPECT_EQ(testing::ReadFile("550000.txt"), FormatPassportFile(second));
    EXPECT_EQ(testing::ReadFile("550001.txt"), FormatPassportFile(other));
}

// The temporary file's name must not grow with the identifier: the longest name still saves.
TEST_F(WritePassportFileTest, SavesTheLongestNameThePlatformAllows)
{
    TPassport passport = testing::WorkedExample();
    passport.ID = std::string(241, ' ') + "0000550000";
    ASSERT_EQ(passport.ID.size() + 4, 255u);
    WritePassportFile(passport);
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{passport.ID + ".txt"});
}

} // namespace
} // namespace passport
