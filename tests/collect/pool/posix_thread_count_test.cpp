// How many threads a pool may have: the CPUs of the affinity mask, as `taskset` sets it, and no
// more than the limit of open files leaves room for beside the files open.
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace pool {
namespace {

TEST(ThreadCount, TheCpusAreThoseOfTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCpus(), static_cast<unsigned>(CPU_COUNT(&all)));

    // A thread's mask is its own, and a new thread inherits it, as the process's threads do
    // the mask that `taskset` gives.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        std::size_t first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        CPU_SET(first, &one);
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        EXPECT_EQ(UsableCpus(), 1u);
        std::thread([] { EXPECT_EQ(UsableCpus(), 1u); }).join();
    }).join();
}

TEST(ThreadCount, ThreadsFitTheLimitOfOpenFiles)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct Case {
        rlim_t limit;
        unsigned wanted;
        unsigned fit;
    };
    for (const Case& c :
         {Case{64, 8, 8}, Case{40, 16, 12}, Case{24, 16, 4}, Case{17, 16, 0}, Case{16, 16, 0}}) {
        rlimit limit = saved;
        limit.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        const unsigned fit = ThreadsWithinFileLimit(c.wanted, 2, 16);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        EXPECT_EQ(fit, c.fit) << c.wanted << " threads of 2 files under a limit of " << c.limit;
    }
}

TEST(ThreadCount, OpenFilesAreCountedWhereverTheyAre)
{
    const unsigned before = OpenDescriptors();
    const int low = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int high = ::fcntl(low, F_DUPFD_CLOEXEC, 200); // past a gap, as inherited ones may be
    ASSERT_GE(high, 200);
    EXPECT_EQ(OpenDescriptors(), before + 2);
    ::close(high);
    ::close(low);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ThreadCount, TheLimitOfOpenFilesIsRaisedAsFarAsAllowed)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_GE(saved.rlim_max, 200u);
    const rlimit low{64, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    rlimit now{};
    RaiseFileLimitBy(36);
    ::getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, 100u);
    if (saved.rlim_max < (1u << 24)) {
        RaiseFileLimitBy(static_cast<unsigned>(saved.rlim_max)); // no further than the hard one
        ::getrlimit(RLIMIT_NOFILE, &now);
        EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

} // namespace
} // namespace pool
