// Counts the blocks that a program allocates, preloaded into it: every malloc, calloc, realloc
// and aligned allocation, which operator new comes to as well. At the program's end the count is
// written to the file that MALLOC_COUNT_OUT names.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<unsigned long> allocations{0};

void Count()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

struct Report {
    ~Report()
    {
        const char* path = std::getenv("MALLOC_COUNT_OUT");
        if (path == nullptr)
            return;
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%lu\n", allocations.load());
        if (length > 0 && ::write(fd, text, static_cast<std::size_t>(length)) != length) {
            // Nothing more can be done at the end of a program.
        }
        ::close(fd);
    }
} report;

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    Count();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    Count();
    *block = __libc_memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}

} // extern "C"
