// How many threads a pool may have on POSIX: the CPUs of the affinity mask, and the limit of open
// files.
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <dirent.h>
#include <sched.h>
#endif
#if __has_include(<sys/resource.h>)
#include <fcntl.h>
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

unsigned OpenDescriptors()
{
#if defined(__linux__)
    // The system lists them; the listing's own descriptor is among them.
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        unsigned open = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                ++open;
        }
        ::closedir(dir);
        return open > 0 ? open - 1 : 0;
    }
#endif
#if defined(RLIMIT_NOFILE)
    // Else each one that may be open is asked after; past the usual limits few programs go.
    rlimit limit{};
    const int last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < (1u << 16)
                         ? static_cast<int>(limit.rlim_cur)
                         : 1 << 16;
    unsigned open = 0;
    for (int fd = 0; fd < last; ++fd)
        open += ::fcntl(fd, F_GETFD) != -1 ? 1u : 0u;
    return open;
#else
    return 3;
#endif
}

unsigned ThreadsWithinFileLimit(unsigned wanted, unsigned perThread, unsigned reserved)
{
#if defined(RLIMIT_NOFILE)
    rlimit limit{};
    if (perThread == 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
        limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    if (limit.rlim_cur <= reserved)
        return 0;
    const rlim_t fit = (limit.rlim_cur - reserved) / perThread;
    return fit < wanted ? static_cast<unsigned>(fit) : wanted;
#else
    (void)perThread;
    (void)reserved;
    return wanted;
#endif
}

void RaiseFileLimitBy(unsigned files)
{
#if defined(RLIMIT_NOFILE)
    rlimit limit{};
    if (files == 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur + files, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
#else
    (void)files;
#endif
}

} // namespace pool
