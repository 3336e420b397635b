// How many threads a pool may have on Windows: the CPUs of the process's affinity mask, as
// `start /affinity` sets it; Windows sets no limit of open files that would take threads away.
#include "tools/collect/pool/thread_count.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <windows.h>

namespace pool {
namespace {

TEST(ThreadCount, TheCpusAreThoseOfTheAffinityMask)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
    EXPECT_EQ(UsableCpus(), static_cast<unsigned>(std::popcount(std::uint64_t{process})));

    const DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), lowest));
    const unsigned one = UsableCpus();
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process));
    EXPECT_EQ(one, 1u);
}

TEST(ThreadCount, NoLimitOfOpenFilesTakesThreadsAway)
{
    EXPECT_EQ(ThreadsWithinFileLimit(16, 2, 1000), 16u);
}

} // namespace
} // namespace pool
