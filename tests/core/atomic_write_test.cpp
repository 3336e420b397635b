// The safe replace over a file system that fails wherever a test tells it to: every failure
// passes out with its code, the temporary file is closed once and removed, the target is never
// touched, and a folder opened for the replace is released on every way out.
#include "case_name.h"
#include "passport/atomic_write.h"
#include "passport/file.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace passport {
namespace {

// The points where FakeFileSystem can be told to throw; None lets the whole replace succeed.
// Closing the folder, removing a file and syncing the directory have no value here, because those
// methods are noexcept and cannot report a failure.
enum class Step { None, OpenFolder, Status, Create, Write, Sync, Close, Rename };

// openFolder hands out this handle, and closeFolder expects the same one back.
constexpr NativeHandle kFolderHandle = 3;
// What the fake system says when a step fails.
constexpr SystemError kDiskFull = SystemError::FromErrno(ENOSPC);

// Nothing touches a disk: each operation checks the handles it is given, logs itself in calls and,
// if it is the step named by failAt, throws. Tests set failAt and target before the replace, then
// compare the log with the exact order they expect.
class FakeFileSystem final : public FileSystem {
public:
    Step failAt = Step::None;
    // What status() reports. Left as it is, it stands for a target that does not exist yet.
    FileStatus target;

    // A step is logged even when it fails, so a failing step still appears in the expected lists.
    std::vector<std::string> calls;
    // Empty both before createTemporary runs and when it is given no permissions, so calls is what
    // tells the two apart.
    std::optional<unsigned> createdWith;
    std::string written;

    // Not logged, so a name refused here leaves calls empty. The limit is why the InvalidName case
    // uses 256 letters.
    bool isValidName(std::string_view name) const override { return name.size() <= 255; }
    Folder openFolder(const std::string& path) override
    {
        step(Step::OpenFolder, "open " + path);
        return {kFolderHandle};
    }
    void closeFolder(const Folder& folder) noexcept override
    {
        EXPECT_EQ(folder.handle, kFolderHandle);
        // Logged directly and not through step(), which can throw: an exception leaving a noexcept
        // method would end the test program.
        calls.push_back("close folder");
    }
    FileStatus status(const Folder& folder, const std::string&) override
    {
        seen(folder);
        step(Step::Status, "status");
        return target;
    }
    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override
    {
        seen(folder);
        step(Step::Create, "create");
        createdWith = permissions;
        return {7, ".tmp"};
    }
    void write(const OpenFile& file, std::string_view bytes) override
    {
        expectTemporary(file);
        // Comes before the bytes are kept, so a write that fails adds nothing to written.
        step(Step::Write, "write");
        written += bytes;
    }
    void sync(const OpenFile& file) override
    {
        expectTemporary(file);
        step(Step::Sync, "sync");
    }
    void close(const OpenFile& file) override
    {
        expectTemporary(file);
        // The failing close counts as a close too: the log shows one "close" whether or not it
        // throws.
        step(Step::Close, "close");
    }
    void rename(const Folder& folder, const std::string& from, const std::string& to) override
    {
        seen(folder);
        step(Step::Rename, "rename " + from + " " + to);
    }
    void remove(const Folder& folder, const std::string& name) noexcept override
    {
        seen(folder);
        calls.push_back("remove " + name);
    }
    void syncDirectory(const Folder& folder) noexcept override
    {
        seen(folder);
        calls.push_back("syncdir");
    }

    // Every step of one replace works in the same folder.
    std::optional<NativeHandle> folderHandle;

private:
    // The first folder seen sets the handle, and later calls must bring the same one. This serves
    // both an opened folder and the current directory, whose handle is that of a default Folder.
    void seen(const Folder& folder)
    {
        if (!folderHandle)
            folderHandle = folder.handle;
        EXPECT_EQ(folder.handle, *folderHandle);
    }
    // Logs first and throws second; the other order would lose the failing call from the log.
    void step(Step which, std::string call)
    {
        calls.push_back(std::move(call));
        if (which == failAt)
            throw IOError(112, kDiskFull);
    }
    // Handle 7 and the name ".tmp" are what createTemporary returned, so this catches a write,
    // sync or close aimed at another file.
    static void expectTemporary(const OpenFile& file)
    {
        EXPECT_EQ(file.handle, 7);
        EXPECT_EQ(file.name, ".tmp");
    }
};

using Calls = std::vector<std::string>;

// The order is the point: the bytes are synced and the file closed before the rename puts it in
// place, and the directory is synced after, once it holds the new name.
TEST(WriteFileAtomically, WritesSyncsClosesRenamesThenSyncsTheDirectory)
{
    FakeFileSystem fileSystem;
    WriteFileAtomically(fileSystem, "a.txt", "bytes");
    EXPECT_EQ(fileSystem.calls, (Calls{"status", "create", "write", "sync", "close",
                                       "rename .tmp a.txt", "syncdir"}));
    EXPECT_EQ(fileSystem.written, "bytes");
    // There was no old file, so there are no permissions to carry over.
    EXPECT_EQ(fileSystem.createdWith, std::nullopt);
}

// The folder is opened before the target's status is asked and closed last, after the directory
// sync that still needs its handle.
TEST(WriteFileAtomically, InAFolderEveryStepWorksInTheFolderOpenedOnce)
{
    FakeFileSystem fileSystem;
    WriteFileAtomically(fileSystem, "out", "a.csv", "bytes");
    EXPECT_EQ(fileSystem.calls, (Calls{"open out", "status", "create", "write", "sync", "close",
                                       "rename .tmp a.csv", "syncdir", "close folder"}));
    EXPECT_EQ(fileSystem.folderHandle, kFolderHandle);

    FakeFileSystem current;
    WriteFileAtomically(current, "", "a.csv", "bytes");
    EXPECT_EQ(current.calls.front(), "status") << "the current directory needs no opening";
    EXPECT_EQ(current.folderHandle, Folder{}.handle);
}

TEST(WriteFileAtomically, CarriesThePermissionsOver)
{
    FakeFileSystem fileSystem;
    fileSystem.target = {FileStatus::Type::Regular, 0640, true};
    WriteFileAtomically(fileSystem, "a.txt", "bytes");
    // The mode reaches createTemporary itself, so the new file has it from the moment it is
    // created: 0640 in the status, 0640 here.
    EXPECT_EQ(fileSystem.createdWith, 0640u);
}

// Bytes made while the file is written go to it in order, and nothing is made before the target
// has been checked.
TEST(WriteFileAtomically, TakesBytesAsTheyAreMade)
{
    FakeFileSystem fileSystem;
    // Logging "make" among the file system's calls shows when the maker runs: after "create". Its
    // three pieces, the empty one included, give three "write" entries.
    WriteFileAtomically(fileSystem, "out", "a.csv", [&](const ByteSink& write) {
        fileSystem.calls.push_back("make");
        write("by");
        write("");
        write("tes");
    });
    EXPECT_EQ(fileSystem.calls,
              (Calls{"open out", "status", "create", "make", "write", "write", "write", "sync",
                     "close", "rename .tmp a.csv", "syncdir", "close folder"}));
    EXPECT_EQ(fileSystem.written, "bytes");

    FakeFileSystem refused;
    refused.target = {FileStatus::Type::Folder, 0, false};
    bool made = false;
    EXPECT_THROW(WriteFileAtomically(refused, "", "a.csv", [&](const ByteSink&) { made = true; }),
                 IOError);
    EXPECT_FALSE(made);
}

// Whatever the maker of the bytes throws, midway, passes on and leaves no temporary file.
TEST(WriteFileAtomically, AFailureOfTheMakerRemovesTheTemporaryFile)
{
    // Derived from nothing, so the cleanup cannot depend on catching IOError or std::exception.
    struct MakerFailed {};
    FakeFileSystem fileSystem;
    EXPECT_THROW(WriteFileAtomically(fileSystem, "", "a.csv",
                                     [](const ByteSink& write) {
                                         write("part");
                                         throw MakerFailed{};
                                     }),
                 MakerFailed);
    // Neither "sync" nor "rename" appears: a half-made file must not reach the target's name.
    EXPECT_EQ(fileSystem.calls, (Calls{"status", "create", "write", "close", "remove .tmp"}));
}

// A refused target, or a step of the file system that fails with code 112 (ENOSPC).
struct FailureCase {
    const char* name;
    std::string fileName;
    FileStatus target;
    Step failAt;
    int code;
    Refusal refusal; // none: the failed step's system error passes on
    // The log of a replace in the current directory; the test in a folder adds the folder's own
    // calls around it.
    Calls calls;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

// Checks both what the caller is told and what was done on the way out, since a right error could
// still hide a temporary file left behind.
TEST_P(FailureTest, CleansUpAndPassesTheErrorOn)
{
    FakeFileSystem fileSystem;
    fileSystem.target = GetParam().target;
    fileSystem.failAt = GetParam().failAt;
    try {
        WriteFileAtomically(fileSystem, GetParam().fileName, "bytes");
        ADD_FAILURE() << "no error";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        EXPECT_EQ(error.refusal(), GetParam().refusal);
        // A refusal is the replace's own decision, so it carries an empty system error; a failed
        // step carries the one that the fake threw.
        EXPECT_EQ(error.systemError(),
                  GetParam().refusal == Refusal::None ? kDiskFull : SystemError{});
    }
    EXPECT_EQ(fileSystem.calls, GetParam().calls);
}

// The same in a folder of its own, which is released whatever happens once it is open.
TEST_P(FailureTest, InAFolderReleasesTheFolder)
{
    FakeFileSystem fileSystem;
    fileSystem.target = GetParam().target;
    fileSystem.failAt = GetParam().failAt;
    EXPECT_THROW(WriteFileAtomically(fileSystem, "out", GetParam().fileName, "bytes"), IOError);
    Calls expected = GetParam().calls;
    if (!expected.empty()) { // the name is refused before the folder is opened
        // For the Folder case {"status"} becomes {"open out", "status", "close folder"}. An empty
        // list stays empty.
        expected.insert(expected.begin(), "open out");
        expected.push_back("close folder");
    }
    EXPECT_EQ(fileSystem.calls, expected);
}

TEST(WriteFileAtomically, AFolderThatCannotBeOpenedCreatesNothing)
{
    FakeFileSystem fileSystem;
    fileSystem.failAt = Step::OpenFolder;
    EXPECT_THROW(WriteFileAtomically(fileSystem, "out", "a.csv", "bytes"), IOError);
    // There is no "close folder", as the failed opening gave no handle to release.
    EXPECT_EQ(fileSystem.calls, Calls{"open out"});
}

constexpr FileStatus kMissing{};
// Mode 0444 has no write permission for anyone, and the replace must refuse such a file although a
// rename could take its place.
constexpr FileStatus kReadOnly{FileStatus::Type::Regular, 0444, false};
constexpr FileStatus kFolder{FileStatus::Type::Folder, 0, false};
constexpr FileStatus kLink{FileStatus::Type::Link, 0, false};
constexpr FileStatus kDevice{FileStatus::Type::Other, 0, false};

// Each case runs in both FailureTest tests. Up to a failed create there is no temporary file, so
// those lists have no "remove .tmp"; from the write on, each list ends with it. None has
// "syncdir", which follows only a rename that succeeded.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailureTest,
    ::testing::Values(
        // Refused before anything is created.
        FailureCase{"InvalidName",
                    std::string(256, 'a'),
                    kMissing,
                    Step::None,
                    3,
                    Refusal::InvalidName,
                    {}},
        FailureCase{"Folder", "a.txt", kFolder, Step::None, 5, Refusal::Folder, {"status"}},
        FailureCase{"Link", "a.txt", kLink, Step::None, 5, Refusal::Link, {"status"}},
        FailureCase{"Device", "a.txt", kDevice, Step::None, 5, Refusal::NotAFile, {"status"}},
        FailureCase{"ReadOnly", "a.txt", kReadOnly, Step::None, 5, Refusal::ReadOnly, {"status"}},
        FailureCase{"Status", "a.txt", kMissing, Step::Status, 112, Refusal::None, {"status"}},
        FailureCase{
            "Create", "a.txt", kMissing, Step::Create, 112, Refusal::None, {"status", "create"}},
        FailureCase{"Write",
                    "a.txt",
                    kMissing,
                    Step::Write,
                    112,
                    Refusal::None,
                    {"status", "create", "write", "close", "remove .tmp"}},
        FailureCase{"Sync",
                    "a.txt",
                    kMissing,
                    Step::Sync,
                    112,
                    Refusal::None,
                    {"status", "create", "write", "sync", "close", "remove .tmp"}},
        // A failed close has released the file already: it is not closed a second time.
        FailureCase{"Close",
                    "a.txt",
                    kMissing,
                    Step::Close,
                    112,
                    Refusal::None,
                    {"status", "create", "write", "sync", "close", "remove .tmp"}},
        FailureCase{
            "Rename",
            "a.txt",
            kMissing,
            Step::Rename,
            112,
            Refusal::None,
            {"status", "create", "write", "sync", "close", "rename .tmp a.txt", "remove .tmp"}}),
    testing::CaseName{});

} // namespace
} // namespace passport
