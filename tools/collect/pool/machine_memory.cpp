/*
 * Asks the operating system for its physical memory, with 0 for a failed or unavailable query.
 */
#include "tools/collect/pool/machine_memory.h"

#if defined(_WIN32)
#include <windows.h>
#elif __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace pool {

std::uint64_t MachineMemory()
{
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof status;
    return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    // Widened before multiplying: 1048576 pages of 4096 bytes overflow a 32-bit long.
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
#else
    return 0;
#endif
}

} // namespace pool
