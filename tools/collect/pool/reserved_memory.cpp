#include "tools/collect/pool/reserved_memory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pool {

ReservedMemory::ReservedMemory(std::size_t bytes)
{
#if defined(_WIN32)
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    page_ = system.dwPageSize;
    bytes = pageRounded(bytes);
    base_ = static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
#else
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0)
        page_ = static_cast<std::size_t>(page);
    bytes = pageRounded(bytes);
    // Address space only: the pages are counted as the parts are used.
    void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = base == MAP_FAILED ? nullptr : static_cast<char*>(base);
#endif
    size_ = base_ != nullptr ? bytes : 0;
}

ReservedMemory::~ReservedMemory()
{
    if (base_ == nullptr)
        return;
#if defined(_WIN32)
    ::VirtualFree(base_, 0, MEM_RELEASE);
#else
    ::munmap(base_, size_);
#endif
}

std::size_t ReservedMemory::pageRounded(std::size_t bytes) const
{
    return (bytes + page_ - 1) / page_ * page_;
}

char* ReservedMemory::take(std::size_t bytes)
{
    if (base_ == nullptr || bytes == 0)
        return nullptr;
    bytes = pageRounded(bytes);
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
        if (bytes > size_ - used)
            return nullptr;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    char* part = base_ + used;
#if defined(_WIN32)
    if (::VirtualAlloc(part, bytes, MEM_COMMIT, PAGE_READWRITE) == nullptr)
        return nullptr;
#endif
    return part;
}

void ReservedMemory::giveBack(char* part, std::size_t bytes) noexcept
{
    bytes = pageRounded(bytes);
#if defined(_WIN32)
    ::VirtualFree(part, bytes, MEM_DECOMMIT);
#else
    // The pages go at once; the room stays mapped, so that no other thread's use of its own
    // parts waits for a change of the mappings.
    ::madvise(part, bytes, MADV_DONTNEED);
#endif
}

} // namespace pool
