// How many threads a pool may have on Windows: the CPUs of the process's affinity mask. Windows
// has no limit of open handles that a thread would run into, so none is kept.
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <windows.h>

namespace pool {

unsigned UsableCpus()
{
    // The mask that `start /affinity` or a job sets, within the process's group of processors.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::max<unsigned>(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS), 1);
}

unsigned OpenDescriptors()
{
    // The standard streams.
    return 3;
}

unsigned ThreadsWithinFileLimit(unsigned wanted, unsigned, unsigned)
{
    return wanted;
}

void RaiseFileLimitBy(unsigned) {}

} // namespace pool
