// File-system faults that every platform makes alike.
#include "file_fault.h"

#include <filesystem>
#include <string>

namespace passport {
namespace {

namespace fs = std::filesystem;
using testing::ExpectWriteFails;
using testing::FileFaultTest;

TEST_F(FileFaultTest, FolderOfThatName)
{
    fs::create_directory(kName);
    ExpectWriteFails(testing::WorkedExample(), 5, "File access denied");
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{kName});
    EXPECT_TRUE(fs::is_empty(kName));
}

// Refused before anything is created: names longer than a file name may be, and names that
// would reach into another directory.
TEST_F(FileFaultTest, InvalidNames)
{
    using namespace std::string_literals;
    expectInvalidNames(
        {std::string(246, '0') + "550000", "550000/x", "../550000", "550000\0x"s, "/tmp/550000"});
}

} // namespace
} // namespace passport
