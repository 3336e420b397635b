// File-system faults that only POSIX can make: links, permission bits, attributes, resource
// limits and private mounts.
#include "child_process.h"
#include "file_fault.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace passport {
namespace {

namespace fs = std::filesystem;

std::string SystemError(std::string_view call)
{
    return std::string(call) + ": " + std::strerror(errno);
}

// A passport too big for the limits below, and so too big for the disks they make.
TPassport LargePassport()
{
    TPassport passport = testing::WorkedExample();
    passport.descr1 = std::string(64 * 1024, 'x');
    return passport;
}

using testing::ExpectWriteFails;
using testing::FileFaultTest;

TEST_F(FileFaultTest, SymbolicLinkOfThatName)
{
    testing::WriteFile("elsewhere", "linked");
    fs::create_symlink("elsewhere", kName);
    ExpectWriteFails(testing::WorkedExample(), 5, "File access denied");
    EXPECT_EQ(testing::Listing(scratch()), (std::set<std::string>{"elsewhere", kName}));
    EXPECT_TRUE(fs::is_symlink(kName));
    EXPECT_EQ(testing::ReadFile("elsewhere"), "linked");
}

// Read-only for everyone, the super-user included: a file that nobody may write is kept.
TEST_F(FileFaultTest, ReadOnlyFile)
{
    placeEarlierFile();
    ASSERT_EQ(::chmod(kName, 0444), 0);
    ExpectWriteFails(testing::WorkedExample(), 5, "File access denied");
    expectEarlierFileUntouched();
    EXPECT_EQ(fs::status(kName).permissions(), fs::perms(0444));
}

// Sets the immutable attribute of a directory for its lifetime, where the file system has one.
class ImmutableDirectory {
public:
    explicit ImmutableDirectory(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0) {
            failure_ = SystemError("open");
            return;
        }
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) != 0) {
            failure_ = SystemError("FS_IOC_GETFLAGS");
            return;
        }
        const int immutable = flags_ | FS_IMMUTABLE_FL;
        if (::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) != 0) {
            failure_ = SystemError("FS_IOC_SETFLAGS");
            return;
        }
        set_ = true;
    }
    ImmutableDirectory(const ImmutableDirectory&) = delete;
    ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;
    ~ImmutableDirectory()
    {
        if (set_) {
            EXPECT_EQ(::ioctl(fd_, FS_IOC_SETFLAGS, &flags_), 0) << SystemError("clear +i");
        }
        if (fd_ >= 0)
            ::close(fd_);
    }

    const std::string& failure() const { return failure_; }

private:
    int fd_;
    int flags_ = 0;
    bool set_ = false;
    std::string failure_;
};

TEST_F(FileFaultTest, ImmutableDirectory)
{
    placeEarlierFile();
    const ImmutableDirectory immutable(scratch());
    if (!immutable.failure().empty())
        GTEST_SKIP() << "no immutable attribute here: " << immutable.failure();
    ExpectWriteFails(testing::WorkedExample(), 5, "File access denied");
    expectEarlierFileUntouched();
}

// The file size limit stops the write partway, after the first bytes have gone to the disk.
TEST_F(FileFaultTest, WriteFailingPartway)
{
    placeEarlierFile();
    testing::RunInChild([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return SystemError("setrlimit(RLIMIT_FSIZE)");
        ExpectWriteFails(LargePassport(), EFBIG, "I/O error " + std::to_string(EFBIG));
        ::setrlimit(RLIMIT_FSIZE, &previous);
        expectEarlierFileUntouched();
        return {};
    });
}

// A 16 KiB disk of its own, mounted over the scratch directory in a private mount namespace.
TEST_F(FileFaultTest, FullDisk)
{
    testing::RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0)
            return SystemError("unshare(CLONE_NEWNS)");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return SystemError("making the mounts private");
        if (::mount("tmpfs", scratch().c_str(), "tmpfs", 0, "size=16k") != 0)
            return SystemError("mounting a tmpfs");
        if (::chdir(scratch().c_str()) != 0) {
            ADD_FAILURE() << SystemError("chdir");
            return {};
        }
        placeEarlierFile();
        ExpectWriteFails(LargePassport(), 112, "I/O error 112");
        expectEarlierFileUntouched();
        return {};
    });
}

TEST_F(FileFaultTest, TooManyOpenFiles)
{
    placeEarlierFile();
    testing::RunInChild([&]() -> std::string {
        // The undefined-behaviour sanitizer needs a pipe the first time it checks a dynamic
        // type; let it meet this path's types now, while there are descriptors to spare.
        TPassport invalid;
        invalid.ID = "/";
        ExpectWriteFails(invalid, 3, "Invalid filename");
        // The lowest free descriptor becomes the limit, so the next open fails.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return SystemError("open(/dev/null)");
        ::close(lowestFree);
        rlimit previous{};
        ::getrlimit(RLIMIT_NOFILE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return SystemError("setrlimit(RLIMIT_NOFILE)");
        ExpectWriteFails(testing::WorkedExample(), 4, "Too many open files");
        ::setrlimit(RLIMIT_NOFILE, &previous);
        expectEarlierFileUntouched();
        return {};
    });
}

TEST_F(FileFaultTest, RemovedWorkingDirectory)
{
    fs::create_directory("gone");
    fs::current_path("gone");
    ASSERT_EQ(::rmdir((scratch() / "gone").c_str()), 0) << SystemError("rmdir");
    ExpectWriteFails(testing::WorkedExample(), 2, "File not found");
    EXPECT_TRUE(testing::Listing(scratch()).empty());
}

} // namespace
} // namespace passport
