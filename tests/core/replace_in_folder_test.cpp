// The safe replace of a file in a folder that a path names, on the real file system: the bytes
// land in that folder and nowhere else, and each refusal carries the cause's system error.
#include "passport/atomic_write.h"
#include "passport/file.h"
#include "passport/posix_file_system.h"
#include "scratch.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace passport {
namespace {

namespace fs = std::filesystem;

class ReplaceInFolderTest : public testing::ScratchTest {
protected:
    void expectFailure(const std::string& folder, const std::string& name, int code,
                       int systemError)
    {
        try {
            WriteFileAtomically(fileSystem_, folder, name, "new");
            ADD_FAILURE() << "the write succeeded";
        } catch (const IOError& error) {
            EXPECT_EQ(error.code(), code);
            EXPECT_EQ(error.systemError(), systemError);
        }
    }

    PosixFileSystem fileSystem_;
};

TEST_F(ReplaceInFolderTest, ReplacesTheFileInThatFolderKeepingItsPermissions)
{
    fs::create_directory("out");
    testing::WriteFile("out/table.csv", "old");
    ASSERT_EQ(::chmod("out/table.csv", 0640), 0);
    WriteFileAtomically(fileSystem_, "out", "table.csv", "new");
    EXPECT_EQ(testing::ReadFile("out/table.csv"), "new");
    EXPECT_EQ(fs::status("out/table.csv").permissions(), fs::perms(0640));
    EXPECT_EQ(testing::Listing("out"), std::set<std::string>{"table.csv"});
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"out"});
}

TEST_F(ReplaceInFolderTest, RefusalsSayWhatStandsInTheWay)
{
    fs::create_directory("out");
    fs::create_directory("out/folder.csv");
    testing::WriteFile("elsewhere", "linked");
    fs::create_symlink("../elsewhere", "out/link.csv");
    testing::WriteFile("out/read-only.csv", "old");
    ASSERT_EQ(::chmod("out/read-only.csv", 0444), 0);
    ASSERT_EQ(::mkfifo("out/fifo.csv", 0600), 0);

    expectFailure("missing", "table.csv", 2, ENOENT);
    expectFailure("elsewhere", "table.csv", 2, ENOTDIR);
    expectFailure("out", "folder.csv", 5, EISDIR);
    expectFailure("out", "link.csv", 5, ELOOP);
    expectFailure("out", "read-only.csv", 5, EACCES);
    expectFailure("out", "fifo.csv", 5, EPERM);
    expectFailure("out", std::string(256, 'a'), 3, EINVAL);

    EXPECT_EQ(testing::ReadFile("elsewhere"), "linked");
    EXPECT_EQ(testing::ReadFile("out/read-only.csv"), "old");
    EXPECT_EQ(testing::Listing("out"),
              (std::set<std::string>{"folder.csv", "link.csv", "read-only.csv", "fifo.csv"}));
}

// Nobody can plant a file under the next temporary name: it holds 96 random bits, fresh for
// every file.
TEST_F(ReplaceInFolderTest, TemporaryNamesAreRandom)
{
    const std::regex pattern(R"(\.passport-[0-9A-Za-z_-]{16}\.tmp)");
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const OpenFile file = fileSystem_.createTemporary(Folder{}, std::nullopt);
        fileSystem_.close(file);
        EXPECT_TRUE(std::regex_match(file.name, pattern)) << file.name;
        names.insert(file.name);
    }
    EXPECT_EQ(names.size(), 8u);
}

} // namespace
} // namespace passport
