// The safe replace over a file system that fails wherever a test tells it to: every failure
// passes out with its code, the temporary file is closed once and removed, and the target is
// never touched.
#include "case_name.h"
#include "passport/atomic_write.h"
#include "passport/file.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace passport {
namespace {

enum class Step { None, Status, Create, Write, Sync, Close, Rename };

class FakeFileSystem final : public FileSystem {
public:
    Step failAt = Step::None;
    int failCode = 0;
    FileStatus target;

    std::vector<std::string> calls;
    std::optional<unsigned> createdWith;
    std::string written;

    bool isValidName(std::string_view name) const override { return name.size() <= 255; }
    FileStatus status(const std::string&) override
    {
        step(Step::Status, "status");
        return target;
    }
    OpenFile createTemporary(std::optional<unsigned> permissions) override
    {
        step(Step::Create, "create");
        createdWith = permissions;
        return {7, ".tmp"};
    }
    void write(const OpenFile& file, std::string_view bytes) override
    {
        expectTemporary(file);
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
        step(Step::Close, "close");
    }
    void rename(const std::string& from, const std::string& to) override
    {
        step(Step::Rename, "rename " + from + " " + to);
    }
    void remove(const std::string& name) noexcept override { calls.push_back("remove " + name); }
    void syncDirectory() noexcept override { calls.push_back("syncdir"); }

private:
    void step(Step which, std::string call)
    {
        calls.push_back(std::move(call));
        if (which == failAt)
            throw IOError(failCode);
    }
    static void expectTemporary(const OpenFile& file)
    {
        EXPECT_EQ(file.handle, 7);
        EXPECT_EQ(file.name, ".tmp");
    }
};

using Calls = std::vector<std::string>;

TEST(WriteFileAtomically, WritesSyncsClosesRenamesThenSyncsTheDirectory)
{
    FakeFileSystem fileSystem;
    WriteFileAtomically(fileSystem, "a.txt", "bytes");
    EXPECT_EQ(fileSystem.calls, (Calls{"status", "create", "write", "sync", "close",
                                       "rename .tmp a.txt", "syncdir"}));
    EXPECT_EQ(fileSystem.written, "bytes");
    EXPECT_EQ(fileSystem.createdWith, std::nullopt);
}

TEST(WriteFileAtomically, CarriesThePermissionsOver)
{
    FakeFileSystem fileSystem;
    fileSystem.target = {FileStatus::Type::Regular, 0640, true};
    WriteFileAtomically(fileSystem, "a.txt", "bytes");
    EXPECT_EQ(fileSystem.createdWith, 0640u);
}

// A refused target, or a step of the file system that fails with code 112.
struct FailureCase {
    const char* name;
    std::string fileName;
    FileStatus target;
    Step failAt;
    int code;
    Calls calls;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, CleansUpAndPassesTheErrorOn)
{
    FakeFileSystem fileSystem;
    fileSystem.target = GetParam().target;
    fileSystem.failAt = GetParam().failAt;
    fileSystem.failCode = 112;
    try {
        WriteFileAtomically(fileSystem, GetParam().fileName, "bytes");
        ADD_FAILURE() << "no error";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
    }
    EXPECT_EQ(fileSystem.calls, GetParam().calls);
}

constexpr FileStatus kMissing{};
constexpr FileStatus kReadOnly{FileStatus::Type::Regular, 0444, false};
constexpr FileStatus kFolder{FileStatus::Type::Other, 0, false};

INSTANTIATE_TEST_SUITE_P(
    Steps, FailureTest,
    ::testing::Values(
        // Refused before anything is created.
        FailureCase{"InvalidName", std::string(256, 'a'), kMissing, Step::None, 3, {}},
        FailureCase{"Folder", "a.txt", kFolder, Step::None, 5, {"status"}},
        FailureCase{"ReadOnly", "a.txt", kReadOnly, Step::None, 5, {"status"}},
        FailureCase{"Status", "a.txt", kMissing, Step::Status, 112, {"status"}},
        FailureCase{"Create", "a.txt", kMissing, Step::Create, 112, {"status", "create"}},
        FailureCase{"Write",
                    "a.txt",
                    kMissing,
                    Step::Write,
                    112,
                    {"status", "create", "write", "close", "remove .tmp"}},
        FailureCase{"Sync",
                    "a.txt",
                    kMissing,
                    Step::Sync,
                    112,
                    {"status", "create", "write", "sync", "close", "remove .tmp"}},
        // A failed close has released the file already: it is not closed a second time.
        FailureCase{"Close",
                    "a.txt",
                    kMissing,
                    Step::Close,
                    112,
                    {"status", "create", "write", "sync", "close", "remove .tmp"}},
        FailureCase{
            "Rename",
            "a.txt",
            kMissing,
            Step::Rename,
            112,
            {"status", "create", "write", "sync", "close", "rename .tmp a.txt", "remove .tmp"}}),
    testing::CaseName{});

} // namespace
} // namespace passport
