/*
 * Forks a child to run the body and learns the outcome over two channels: a pipe carries the skip
 * reason, the exit status the result. Status 0 passes, 77 skips, 1 means failed assertions and 2
 * an exception. The parent reads the pipe to its end before it waits, so a long reason cannot
 * block the child.
 */
#include "child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace passport::testing {

namespace {

constexpr int kSkippedExit = 77;

} // namespace

void RunInChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0) << std::strerror(errno);
    // Output still buffered here would be copied into the child and printed twice.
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
        // _exit does not flush stdio, so the child's messages would be lost without this.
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

} // namespace passport::testing
