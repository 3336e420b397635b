/*
 * Keeps no state: one function counts CPUs, the other cuts a requested thread count to what the
 * soft descriptor limit can hold.
 */
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace pool {

unsigned UsableCpus()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
#endif
    // Elsewhere, the processors of the machine, whether or not this process may use them all.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned ThreadsWithinFileLimit(unsigned wanted, unsigned perThread, unsigned reserved)
{
#if defined(RLIMIT_NOFILE)
    rlimit limit{};
    // Zero files per thread sets no bound, and returning here keeps the division below from
    // dividing by zero.
    if (perThread == 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
        limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    if (limit.rlim_cur <= reserved)
        return 0;
    // With a limit of 1024, 64 reserved and 10 per thread, 960 / 10 gives 96; the check above
    // keeps the subtraction from wrapping.
    const rlim_t fit = (limit.rlim_cur - reserved) / perThread;
    return fit < wanted ? static_cast<unsigned>(fit) : wanted;
#else
    (void)perThread;
    (void)reserved;
    return wanted;
#endif
}

} // namespace pool
