/*
 * Writes the sets of passports, runs the collector on them as a child process, and times bare
 * reads and writes of the same files as floors to compare with. A set is written and synced first,
 * since the runs and floors only read it. A Cpus value goes either to Collect, which binds the
 * child alone, or to OnCpus, which binds the calling thread while it works. The floors choose no
 * CPUs themselves, so one that is to match a bound run belongs inside OnCpus. Median and SpreadOf
 * then condense the times of the rounds.
 */
#include "collect_runs.h"

#include "passport/atomic_write.h"
#include "passport/file.h"
#include "passport/posix_file_system.h"
#include "sample_passports.h"
#include "tools/collect/collection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

cpu_set_t SetOf(const Cpus& cpus)
{
    cpu_set_t set;
    // The set starts with undefined contents, so it must be cleared before CPUs are added.
    CPU_ZERO(&set);
    for (const int cpu : cpus.list)
        CPU_SET(static_cast<std::size_t>(cpu), &set);
    return set;
}

void WriteFolder(const fs::path& dir, int count, unsigned seed)
{
    using namespace passport;
    // One generator serves the whole folder, so each memo depends on the seed and on the order of
    // the calls below; reordering them changes the set.
    testing::RandomPassports random(seed);
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        TPassport p = testing::SamplePassport(std::to_string(550000 + i));
        p.descr1 = random.memo();
        p.descr2 = random.memo();
        p.coldescr = random.memo();
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // the next file is opened.
        std::ofstream(dir / PassportFileName(p), std::ios::binary) << FormatPassportFile(p);
    }
}

// Goes down into a folder at the place where its name sorts among the files, rather than after
// them.
void Walk(const fs::path& dir, std::vector<std::string>& paths)
{
    std::vector<fs::directory_entry> entries(fs::directory_iterator(dir), {});
    // Bytes are compared, not numbers: folder10 comes before folder2.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    for (const fs::directory_entry& entry : entries) {
        if (entry.is_directory())
            Walk(entry.path(), paths);
        else
            paths.push_back(entry.path().native());
    }
}

// The files of the parallel floor: each folder open, and the names in it.
struct Listed {
    // These descriptors stay open until ParallelFloor closes them, since the readers open files
    // relative to them.
    std::vector<int> folders;
    std::vector<std::pair<std::size_t, std::string>> files; // the folder's place, the name
};

// Takes over the open descriptor, adds the files of this folder and then calls itself for each
// subfolder.
void List(int folder, Listed& listed)
{
    // The place that the next line fills; files keep it as an index, which stays valid when the
    // vector grows.
    const std::size_t self = listed.folders.size();
    listed.folders.push_back(folder);
    // fdopendir takes over its descriptor and closedir closes it. The copy is spent on that, and
    // the folder itself stays open for openat.
    const int copy = ::dup(folder);
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr)
        throw std::runtime_error("cannot list a folder of the floor");
    // Subfolders wait here until the listing is closed, so that only one directory stream is open
    // at a time, however deep the tree.
    std::vector<std::string> subfolders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR)
            subfolders.emplace_back(name);
        else
            listed.files.emplace_back(self, name);
    }
    ::closedir(dir);
    for (const std::string& name : subfolders) {
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sub >= 0)
            List(sub, listed);
    }
}

} // namespace

void WritePassports(const fs::path& dir, int folders, int perFolder)
{
    // Writers draw folder numbers from this counter. The seed comes from the number, so the
    // contents do not depend on which thread writes a folder.
    std::atomic<int> next{0};
    std::vector<std::jthread> writers;
    // hardware_concurrency may return 0 when it cannot tell, and then one thread writes; 16 CPUs
    // give 8.
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t) {
        writers.emplace_back([&] {
            for (int f; (f = next++) < folders;)
                WriteFolder(dir / ("folder" + std::to_string(f)), perFolder,
                            7 + static_cast<unsigned>(f));
        });
    }
    // Destroying a jthread joins it, so every folder is written before the sync.
    writers.clear();
    // The passports go to the disk before any run is timed: otherwise the first table's fsync
    // waits for the journal to take gigabytes of them, and that run pays for writing the set.
    ::sync();
}

std::vector<std::string> WalkPaths(const fs::path& dir)
{
    std::vector<std::string> paths;
    Walk(dir, paths);
    return paths;
}

Cpus AllCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    Cpus cpus;
    // Asks for the CPUs that this process may use, not those of the machine: under taskset the
    // list is shorter. On failure it stays empty.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(static_cast<std::size_t>(cpu), &set))
                cpus.list.push_back(cpu);
        }
    }
    cpus.name = std::to_string(cpus.list.size()) + " cores";
    return cpus;
}

Cpus TwoCpus()
{
    // Another pair where the machine is shared and 0 and 1 are another's: BENCH_TWO_CPUS=4,5.
    int first = 0;
    int second = 1;
    // A value such as "4" would set only the first number, so anything but two numbers puts both
    // back to 0 and 1.
    if (const char* pair = std::getenv("BENCH_TWO_CPUS");
        pair == nullptr || std::sscanf(pair, "%d,%d", &first, &second) != 2) {
        first = 0;
        second = 1;
    }
    return {"2 cores (taskset -c " + std::to_string(first) + "," + std::to_string(second) + ")",
            {first, second}};
}

void OnCpus(const Cpus& cpus, const std::function<void()>& work)
{
    cpu_set_t saved;
    if (::sched_getaffinity(0, sizeof saved, &saved) != 0)
        throw std::runtime_error("cannot read the affinity");
    const cpu_set_t set = SetOf(cpus);
    // Process 0 means the calling thread. Threads that the work starts from here inherit the set;
    // those already running keep theirs.
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot set the affinity");
    work();
    ::sched_setaffinity(0, sizeof saved, &saved);
}

// The time runs from before the fork to the child's end, so it includes the start of the program.
Run Collect(const fs::path& dir, const fs::path& output, const Cpus& cpus,
            const std::vector<std::string>& environment, const fs::path& messages)
{
    const cpu_set_t set = SetOf(cpus);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* errors = messages.empty() ? "/dev/null" : messages.c_str();
        // The affinity is set in the child, where it survives exec, and the caller's stays as it
        // was. Exit code 127 marks a failed set-up or exec and gives a run that is not ok.
        if (std::freopen(errors, "w", stderr) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr ||
            ::sched_setaffinity(0, sizeof set, &set) != 0)
            ::_exit(127);
        // putenv keeps the pointer, not a copy; the strings live on in the caller's vector until
        // exec.
        for (const std::string& variable : environment)
            ::putenv(const_cast<char*>(variable.c_str()));
        if (output.empty())
            ::execl(PASSPORT_COLLECT, PASSPORT_COLLECT, dir.c_str(), nullptr);
        else
            ::execl(PASSPORT_COLLECT, PASSPORT_COLLECT, "-o", output.c_str(), dir.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone, so the peak memory of earlier runs does not mix
    // in.
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return {};
    const double took = Seconds(start);
    // Exit code 1 only says that some file has a problem; the table is written.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    // Linux counts ru_maxrss in kilobytes: 512,000 become 500 MB.
    return {ok, took, static_cast<double>(usage.ru_maxrss) / 1024};
}

double OneThreadFloor(const std::vector<std::string>& paths)
{
    // Shared by all calls, so only one thread at a time may run this function.
    static char buffer[1 << 16];
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Ends at the end of the file, where read gives 0, and on an error, where it gives -1.
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
    return Seconds(start);
}

double ParallelFloor(const fs::path& dir, unsigned threads, std::uint64_t tableBytes,
                     const fs::path& table)
{
    // The clock starts before the walk, so listing the folders is part of this floor;
    // OneThreadFloor gets its paths ready-made.
    const auto start = std::chrono::steady_clock::now();
    Listed listed;
    const int root = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        throw std::runtime_error("cannot open the folder of the floor");
    List(root, listed);

    // Batches of 64 files, as the tool's threads take them.
    constexpr std::size_t kBatch = 64;
    std::atomic<std::size_t> next{0};
    {
        // The readers are joined at the end of this block, which must come before the folders are
        // closed below.
        std::vector<std::jthread> readers;
        for (unsigned t = 0; t < std::max(threads, 1u); ++t) {
            readers.emplace_back([&] {
                std::vector<char> buffer(1 << 16);
                for (;;) {
                    // With 150 files the batches start at 0, 64 and 128, the last with 22 files; a
                    // thread that draws 192 or more stops.
                    const std::size_t first = next.fetch_add(kBatch);
                    if (first >= listed.files.size())
                        return;
                    const std::size_t end = std::min(first + kBatch, listed.files.size());
                    for (std::size_t i = first; i < end; ++i) {
                        const auto& [folder, name] = listed.files[i];
                        // Opening relative to the folder spares the kernel from resolving the
                        // whole path for each file.
                        const int fd = ::openat(listed.folders[folder], name.c_str(),
                                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                        if (fd < 0)
                            continue;
                        while (::read(fd, buffer.data(), buffer.size()) > 0) {
                        }
                        ::close(fd);
                    }
                }
            });
        }
    }
    for (const int folder : listed.folders)
        ::close(folder);

    // The table's bytes in parts of a megabyte, through the replace that the tool's table takes.
    const std::string part(std::size_t{1} << 20, 'x');
    passport::PosixFileSystem fileSystem;
    passport::WriteFileAtomically(fileSystem, table.parent_path().string(),
                                  table.filename().string(), [&](const passport::ByteSink& write) {
                                      // 2.5 MB go out as parts of 1, 1 and 0.5 MB; a size of 0
                                      // writes an empty table.
                                      for (std::uint64_t left = tableBytes; left > 0;) {
                                          const std::size_t size = static_cast<std::size_t>(
                                              std::min<std::uint64_t>(left, part.size()));
                                          write(std::string_view(part).substr(0, size));
                                          left -= size;
                                      }
                                  });
    // Taken before the table is removed, so that clearing up is not timed.
    const double took = Seconds(start);
    fs::remove(table);
    return took;
}

unsigned ToolThreads(std::size_t files)
{
    return passport::collect::ReadingThreads(files);
}

// Sorts its own copy, so the caller's order stays. The values must not be empty; 1, 2, 3, 4 give
// 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Needs at least one value, since the smallest and the largest are read through iterators.
Spread SpreadOf(const std::vector<double>& values)
{
    return {*std::min_element(values.begin(), values.end()), Median(values),
            *std::max_element(values.begin(), values.end())};
}

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double Load()
{
    double load = 0;
    // Gives -1 when the system cannot tell the load.
    return ::getloadavg(&load, 1) == 1 ? load : -1;
}

std::size_t KeptBudget()
{
    return passport::collect::KeptRowsBudget();
}

} // namespace bench
