// The POSIX file system: the safe replace of a file in a folder that a path names, whose bytes
// land in that folder and nowhere else and whose refusals say what stood in the way; permission
// bits carried over; and the code that each errno stands for.
#include "passport/atomic_write.h"
#include "passport/file.h"
#include "passport/posix_file_system.h"
#include "replace_expectations.h"
#include "sample_passports.h"
#include "scratch.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace passport {
namespace {

namespace fs = std::filesystem;
using testing::ExpectReplaceFails;
using testing::ExpectReplaceRefused;

class ReplaceInFolderTest : public testing::ScratchTest {
protected:
    // One file system object serves all the replacements of a test, and gtest builds a new one for
    // each test.
    PosixFileSystem fileSystem_;
};

TEST_F(ReplaceInFolderTest, ReplacesTheFileInThatFolderKeepingItsPermissions)
{
    fs::create_directory("out");
    testing::WriteFile("out/table.csv", "old");
    // chmod sets the bits whatever the umask is. 0640 differs from the 0644 that a new file gets
    // under a umask of 022, so bits that were not carried over would show.
    ASSERT_EQ(::chmod("out/table.csv", 0640), 0);
    WriteFileAtomically(fileSystem_, "out", "table.csv", "new");
    EXPECT_EQ(testing::ReadFile("out/table.csv"), "new");
    EXPECT_EQ(fs::status("out/table.csv").permissions(), fs::perms(0640));
    // Both folders are listed, because a temporary file could be left beside the target or in the
    // working directory.
    EXPECT_EQ(testing::Listing("out"), std::set<std::string>{"table.csv"});
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"out"});
}

TEST_F(ReplaceInFolderTest, RefusalsSayWhatStandsInTheWay)
{
    fs::create_directory("out");
    fs::create_directory("out/folder.csv");
    testing::WriteFile("elsewhere", "linked");
    // A relative link is resolved from the folder that holds it, so from out/ this one leads to
    // the file "elsewhere" in the scratch directory.
    fs::create_symlink("../elsewhere", "out/link.csv");
    testing::WriteFile("out/read-only.csv", "old");
    ASSERT_EQ(::chmod("out/read-only.csv", 0444), 0);
    // The fifo has no reader, so opening it for writing in the ordinary blocking way would hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo("out/fifo.csv", 0600), 0);

    ExpectReplaceFails(fileSystem_, "missing", "table.csv", 2, SystemError::FromErrno(ENOENT));
    // Here "elsewhere" is a file used as a folder. It shares code 2 with a missing folder, and
    // only the system error tells the two apart.
    ExpectReplaceFails(fileSystem_, "elsewhere", "table.csv", 2, SystemError::FromErrno(ENOTDIR));
    ExpectReplaceRefused(fileSystem_, "out", "folder.csv", 5, Refusal::Folder);
    ExpectReplaceRefused(fileSystem_, "out", "link.csv", 5, Refusal::Link);
    ExpectReplaceRefused(fileSystem_, "out", "read-only.csv", 5, Refusal::ReadOnly);
    ExpectReplaceRefused(fileSystem_, "out", "fifo.csv", 5, Refusal::NotAFile);
    // Linux file systems commonly allow 255 bytes in a name, and this one has 256.
    ExpectReplaceRefused(fileSystem_, "out", std::string(256, 'a'), 3, Refusal::InvalidName);

    // A refusal must change nothing: the link's target and the read-only file keep their bytes,
    // and the listing shows no new name.
    EXPECT_EQ(testing::ReadFile("elsewhere"), "linked");
    EXPECT_EQ(testing::ReadFile("out/read-only.csv"), "old");
    EXPECT_EQ(testing::Listing("out"),
              (std::set<std::string>{"folder.csv", "link.csv", "read-only.csv", "fifo.csv"}));
}

// Nobody can plant a file under the next temporary name: it holds 96 random bits, fresh for
// every file.
TEST_F(ReplaceInFolderTest, TemporaryNamesAreRandom)
{
    // The class holds 10 + 26 + 26 + 2 = 64 characters, so each stands for 6 bits and 16 of them
    // for 96.
    const std::regex pattern(R"(\.passport-[0-9A-Za-z_-]{16}\.tmp)");
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const OpenFile file = fileSystem_.createTemporary(Folder{}, std::nullopt);
        fileSystem_.close(file);
        EXPECT_TRUE(std::regex_match(file.name, pattern)) << file.name;
        names.insert(file.name);
    }
    // A name drawn twice would be stored once and leave the set smaller than 8.
    EXPECT_EQ(names.size(), 8u);
}

class PermissionsTest : public testing::ScratchTest {};

TEST_F(PermissionsTest, KeepsThePermissionsOfTheFileItReplaces)
{
    // The first save only makes the file. Its bits are then changed, and the second save is the
    // one under test.
    WritePassportFile(testing::WorkedExample());
    ASSERT_EQ(::chmod("550000.txt", 0640), 0);
    WritePassportFile(testing::WorkedExample());
    struct stat st {};
    ASSERT_EQ(::stat("550000.txt", &st), 0);
    // st_mode also holds the file type, and the mask leaves the permission bits together with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PermissionsTest, GivesANewFileTheUsualPermissions)
{
    // The umask belongs to the whole process, so it is fixed for one save and put back before the
    // checks. A new file then gets 0666 & ~022 = 0644.
    const mode_t previous = ::umask(022);
    WritePassportFile(testing::WorkedExample());
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat("550000.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

struct ErrnoCase {
    int error;
    int code;
};

// Prints the system's own text beside the number, so that a failing case can be recognised without
// looking up the errno.
void PrintTo(const ErrnoCase& c, std::ostream* os)
{
    *os << "errno " << c.error << " (" << std::strerror(c.error) << ")";
}

class CodeOfErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(CodeOfErrnoTest, NamesTheSameCause)
{
    EXPECT_EQ(CodeOfErrno(GetParam().error), GetParam().code);
}

// An errno without a code of its own passes through as it is, like EFBIG, unless its number
// already means something else here. On Linux EIO is 5, which would read as access denied, and
// EHOSTDOWN is 112, which would read as a full disk.
INSTANTIATE_TEST_SUITE_P(
    Errno, CodeOfErrnoTest,
    ::testing::Values(ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EROFS, 5},
                      ErrnoCase{EISDIR, 5}, ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 2},
                      ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4}, ErrnoCase{ENAMETOOLONG, 3},
                      ErrnoCase{EINVAL, 3}, ErrnoCase{EILSEQ, 3}, ErrnoCase{ENOSPC, 112},
                      ErrnoCase{EDQUOT, 112}, ErrnoCase{ETXTBSY, 32}, ErrnoCase{EBUSY, 32},
                      ErrnoCase{EFBIG, EFBIG}, ErrnoCase{ESTALE, ESTALE},
                      // Their own numbers would name a cause they are not.
                      ErrnoCase{EIO, 1117}, ErrnoCase{EINTR, 995}, ErrnoCase{EPIPE, 109},
                      ErrnoCase{ESRCH, 31}, ErrnoCase{ENETDOWN, 31}, ErrnoCase{ENETUNREACH, 31},
                      ErrnoCase{EISCONN, 31}, ErrnoCase{EHOSTDOWN, 31}));

} // namespace
} // namespace passport
