// Saving for real: replacement, names, permissions, and no temporary file left behind.
#include "passport/file.h"
#include "sample.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace passport {
namespace {

namespace fs = std::filesystem;

class WritePassportFileTest : public test::ScratchTest {};

TEST_F(WritePassportFileTest, ReplacesAnEarlierFileWhollyAndNothingElse)
{
    TPassport first = test::WorkedExample();
    first.Title = std::string(5000, 'T');
    WritePassportFile(first);
    TPassport other = test::WorkedExample();
    other.ID = "550001";
    WritePassportFile(other);

    TPassport second = test::WorkedExample();
    second.Title = "T";
    WritePassportFile(second);

    EXPECT_EQ(test::Listing(scratch()), (std::set<std::string>{"550000.txt", "550001.txt"}));
    EXPECT_EQ(test::ReadFile("550000.txt"), FormatPassportFile(second));
    EXPECT_EQ(test::ReadFile("550001.txt"), FormatPassportFile(other));
}

TEST_F(WritePassportFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    WritePassportFile(test::WorkedExample());
    ASSERT_EQ(::chmod("550000.txt", 0640), 0);
    WritePassportFile(test::WorkedExample());
    struct stat st {};
    ASSERT_EQ(::stat("550000.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(WritePassportFileTest, GivesANewFileTheUsualPermissions)
{
    const mode_t previous = ::umask(022);
    WritePassportFile(test::WorkedExample());
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat("550000.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The temporary file's name must not grow with the identifier: the longest name still saves.
TEST_F(WritePassportFileTest, SavesTheLongestNameThePlatformAllows)
{
    TPassport passport = test::WorkedExample();
    passport.ID = std::string(241, ' ') + "0000550000";
    ASSERT_EQ(passport.ID.size() + 4, 255u);
    WritePassportFile(passport);
    EXPECT_EQ(test::Listing(scratch()), std::set<std::string>{passport.ID + ".txt"});
}

} // namespace
} // namespace passport
