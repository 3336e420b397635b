// Preloaded into passport-collect by the read-back tests, to make faults that cannot be made
// from outside the process at the right moment:
//
// PASSPORT_SHIM_SWAP_NAME=N, PASSPORT_SHIM_SWAP_FIFO=F: when the program first opens a file
//   named N, the FIFO at F takes that file's place just before, as a stranger could swap them
//   after every check that the program made of the file.
// PASSPORT_SHIM_NO_FILES=1: when the program opens its first file, the limit of open files is
//   set to those already open, so that the system refuses this open and every later one.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool swapped = false;

// Swaps the file at `path` (relative to `folder`) for the FIFO, once.
void SwapForFifo(int folder, const char* path)
{
    const char* name = std::getenv("PASSPORT_SHIM_SWAP_NAME");
    const char* fifo = std::getenv("PASSPORT_SHIM_SWAP_FIFO");
    if (swapped || name == nullptr || fifo == nullptr || path == nullptr)
        return;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : path, name) != 0)
        return;
    swapped = true;
    ::renameat(AT_FDCWD, fifo, folder, path);
}

template <class F> F Next(const char* symbol)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

mode_t ModeOf(int flags, va_list& args)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

void BeforeFirstOpen()
{
    static bool limited = false;
    if (limited || std::getenv("PASSPORT_SHIM_NO_FILES") == nullptr)
        return;
    limited = true;
    const int lowestFree = ::fcntl(0, F_DUPFD, 0);
    if (lowestFree < 0)
        return;
    ::close(lowestFree);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// What happens before any open of a file.
void BeforeOpen(int folder, const char* path)
{
    BeforeFirstOpen();
    SwapForFifo(folder, path);
}

} // namespace

#define PASSPORT_SHIM_OPEN(name)                                                                   \
    extern "C" int name(const char* path, int flags, ...)                                          \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = ModeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        BeforeOpen(AT_FDCWD, path);                                                                \
        return Next<int (*)(const char*, int, ...)>(#name)(path, flags, mode);                     \
    }
PASSPORT_SHIM_OPEN(open)
PASSPORT_SHIM_OPEN(open64)

#define PASSPORT_SHIM_OPENAT(name)                                                                 \
    extern "C" int name(int folder, const char* path, int flags, ...)                              \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = ModeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        BeforeOpen(folder, path);                                                                  \
        return Next<int (*)(int, const char*, int, ...)>(#name)(folder, path, flags, mode);        \
    }
PASSPORT_SHIM_OPENAT(openat)
PASSPORT_SHIM_OPENAT(openat64)

#define PASSPORT_SHIM_FOPEN(name)                                                                  \
    extern "C" FILE* name(const char* path, const char* how)                                       \
    {                                                                                              \
        BeforeOpen(AT_FDCWD, path);                                                                \
        return Next<FILE* (*)(const char*, const char*)>(#name)(path, how);                        \
    }
PASSPORT_SHIM_FOPEN(fopen)
PASSPORT_SHIM_FOPEN(fopen64)
