// Preloaded into passport-collect by the read-back tests, to make faults that cannot be made
// from outside the process at the right moment. A fault comes once, when the program opens a
// file: the first one, or with PASSPORT_SHIM_AT=N the COUNT-th time that it opens one named N
// (PASSPORT_SHIM_AT_COUNT=COUNT, 1 by default), just before that open.
//
// PASSPORT_SHIM_SWAP_FIFO=F: the FIFO at F takes the place of the file being opened, as a
//   stranger could swap them after every check that the program made of the file.
// PASSPORT_SHIM_SWAP_FOLDER=P, PASSPORT_SHIM_SWAP_LINK=L: the folder P is renamed to P.away and
//   the symbolic link L takes its place, as the owner of P could do while the table is made.
// PASSPORT_SHIM_NO_FILES=1: this open and every later one fails as the system fails it when the
//   process has as many files open as its limit allows (EMFILE). The sanitizers' run time, which
//   needs a few descriptors of its own for its checks, still gets them.
// PASSPORT_SHIM_MARK=D: the folder D is made, to tell a test that the open came.
// PASSPORT_SHIM_STALL=FD: a byte is written to descriptor FD and the thread waits for good, so
//   that a test can send a signal while the program is at that open.
// PASSPORT_SHIM_STALL_TEMPORARY=FD: the same at the first open after the program has created a
//   file exclusively (the table's temporary file, as rows go into it), so that a test can send a
//   signal while that file exists.
//
// Apart from the opens, PASSPORT_SHIM_MEMORY=BYTES: the machine has so much memory, as sysconf()
// tells it; with little, the program keeps nothing of its first reading of the files and reads
// each of them again.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fired = false;
int seen = 0;
bool created = false;

template <class F> F Next(const char* symbol)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

mode_t ModeOf(int flags, va_list& args)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Whether the open of `path` is the one that the fault waits for.
bool IsTheOpen(const char* path)
{
    if (fired || path == nullptr)
        return false;
    const char* name = std::getenv("PASSPORT_SHIM_AT");
    if (name == nullptr)
        return true;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : path, name) != 0)
        return false;
    const char* count = std::getenv("PASSPORT_SHIM_AT_COUNT");
    return ++seen == (count != nullptr ? std::atoi(count) : 1);
}

// Tells the test through descriptor `fd` that the program is where it waits, once, whichever
// thread comes first, and waits for good.
[[noreturn]] void Stall(const char* fd)
{
    static std::atomic<bool> told{false};
    const char byte = 1;
    if (!told.exchange(true) && ::write(std::atoi(fd), &byte, 1) != 1)
        std::abort();
    for (;;)
        ::pause();
}

bool noFiles = false;

// What happens before an open of a file; false when the open must fail.
bool BeforeOpen(int folder, const char* path)
{
    if (const char* stall = std::getenv("PASSPORT_SHIM_STALL_TEMPORARY"); stall && created)
        Stall(stall);
    if (!IsTheOpen(path))
        return !noFiles;
    fired = true;
    if (const char* fifo = std::getenv("PASSPORT_SHIM_SWAP_FIFO"))
        ::renameat(AT_FDCWD, fifo, folder, path);
    const char* swapped = std::getenv("PASSPORT_SHIM_SWAP_FOLDER");
    const char* link = std::getenv("PASSPORT_SHIM_SWAP_LINK");
    if (swapped != nullptr && link != nullptr) {
        ::rename(swapped, (std::string(swapped) + ".away").c_str());
        ::rename(link, swapped);
    }
    noFiles = std::getenv("PASSPORT_SHIM_NO_FILES") != nullptr;
    if (const char* mark = std::getenv("PASSPORT_SHIM_MARK"))
        ::mkdir(mark, 0700);
    if (const char* stall = std::getenv("PASSPORT_SHIM_STALL"))
        Stall(stall);
    return !noFiles;
}

// An open that fails for want of descriptors.
int TooManyFiles()
{
    errno = EMFILE;
    return -1;
}

// What happens after an open.
void AfterCreate(int flags, int fd)
{
    created = created || (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL));
}

} // namespace

extern "C" long sysconf(int name)
{
    const char* memory = std::getenv("PASSPORT_SHIM_MEMORY");
    const long pageSize = Next<long (*)(int)>("sysconf")(_SC_PAGESIZE);
    if (memory != nullptr && name == _SC_PHYS_PAGES && pageSize > 0)
        return std::max(std::atol(memory) / pageSize, 1L);
    return Next<long (*)(int)>("sysconf")(name);
}

#define PASSPORT_SHIM_OPEN(name)                                                                   \
    extern "C" int name(const char* path, int flags, ...)                                          \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = ModeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        if (!BeforeOpen(AT_FDCWD, path))                                                           \
            return TooManyFiles();                                                                 \
        const int fd = Next<int (*)(const char*, int, ...)>(#name)(path, flags, mode);             \
        AfterCreate(flags, fd);                                                                    \
        return fd;                                                                                 \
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
        if (!BeforeOpen(folder, path))                                                             \
            return TooManyFiles();                                                                 \
        const int fd =                                                                             \
            Next<int (*)(int, const char*, int, ...)>(#name)(folder, path, flags, mode);           \
        AfterCreate(flags, fd);                                                                    \
        return fd;                                                                                 \
    }
PASSPORT_SHIM_OPENAT(openat)
PASSPORT_SHIM_OPENAT(openat64)

#define PASSPORT_SHIM_FOPEN(name)                                                                  \
    extern "C" FILE* name(const char* path, const char* how)                                       \
    {                                                                                              \
        if (!BeforeOpen(AT_FDCWD, path)) {                                                         \
            errno = EMFILE;                                                                        \
            return nullptr;                                                                        \
        }                                                                                          \
        return Next<FILE* (*)(const char*, const char*)>(#name)(path, how);                        \
    }
PASSPORT_SHIM_FOPEN(fopen)
PASSPORT_SHIM_FOPEN(fopen64)
