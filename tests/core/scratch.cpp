/*
 * Gives each test a temporary working directory, offers helpers that read, write and list files,
 * and runs a test body in a forked child. SetUp and TearDown change the working directory of the
 * whole process, so relative paths in a test resolve inside the scratch directory.
 */
#include "scratch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace passport::test {

namespace {

constexpr int kSkippedExit = 77;

} // namespace

void ScratchTest::SetUp()
{
    previous_ = std::filesystem::current_path();
    // mkdtemp overwrites the six X's in place, so it needs a writable string. If it fails, ASSERT
    // leaves SetUp with scratch_ still empty, which TearDown checks before removing anything.
    std::string templ = (std::filesystem::temp_directory_path() / "passport-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr) << std::strerror(errno);
    scratch_ = templ;
    std::filesystem::current_path(scratch_);
}

void ScratchTest::TearDown()
{
    std::filesystem::current_path(previous_);
    if (scratch_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(scratch_, error);
    EXPECT_FALSE(error) << "cannot remove " << scratch_ << ": " << error.message();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so a late write error shows in the check below.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

std::set<std::string> Listing(const std::filesystem::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// The child's test failures stay in its own memory, so its exit status carries the result: 0
// passed, 1 failed, 2 threw, kSkippedExit skipped, with the reason sent through the pipe.
void RunInChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0) << std::strerror(errno);
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        int exitCode = 0;
        try {
            const std::string reason = body();
            if (!reason.empty()) {
                [[maybe_unused]] const ssize_t n =
                    ::write(pipeFds[1], reason.data(), reason.size());
                exitCode = kSkippedExit;
            } else if (::testing::Test::HasFailure()) {
                exitCode = 1;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught exception in the child: %s\n", e.what());
            exitCode = 2;
        }
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        FAIL() << "fork: " << std::strerror(errno);
    }

    std::string reason;
    char buffer[512];
    ssize_t n = 0;
    // Reads to end of file before waiting, so a child with a long reason cannot block on a full
    // pipe.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            reason.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkippedExit)
        GTEST_SKIP() << reason;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

} // namespace passport::test
