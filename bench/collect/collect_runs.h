// What the collector's benchmarks share: folders of passports, passport-collect run as a child on
// a set of CPUs, and the floors that its times are held against in the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// `folders` folders of `perFolder` passports each, named folder0, folder1, ..., with identifiers
// from 550000 on in each, so that each identifier is in `folders` files; the memos filled as a
// person types them, the same on every run. Written on several threads.
void WritePassports(const fs::path& dir, int folders, int perFolder);

// The files below `dir` in the tool's order: each folder's entries sorted by name bytewise.
std::vector<std::string> WalkPaths(const fs::path& dir);

// The CPUs that a run may use: all that this process may, or the first ones of them.
struct Cpus {
    std::string name; // as the table of figures shows it: "15 cores", "2 cores (taskset -c 0,1)"
    std::vector<int> list;
};
Cpus AllCpus();
Cpus TwoCpus(); // 0 and 1, as `taskset -c 0,1` gives them

// Runs `work` in this process with its affinity set to `cpus`, then restores it.
void OnCpus(const Cpus& cpus, const std::function<void()>& work);

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs passport-collect -o `output` `dir` on `cpus` with its messages thrown away, or written to
// `messages` when it is named; without an output, the table goes to standard output, which
// throws it away too. `environment` is added to the child's (NAME=VALUE).
Run Collect(const fs::path& dir, const fs::path& output, const Cpus& cpus,
            const std::vector<std::string>& environment = {}, const fs::path& messages = {});

// The floor of one thread: open, read to the end and close every file of `paths`, in order.
double OneThreadFloor(const std::vector<std::string>& paths);

// The parallel floor: walk `dir`, then open, read and close every file once on `threads`
// threads, then write `tableBytes` bytes through the same replace as the tool's table (a
// temporary file beside `table`, fsync, rename). On the CPUs that this process may use now.
double ParallelFloor(const fs::path& dir, unsigned threads, std::uint64_t tableBytes,
                     const fs::path& table);

// The threads that passport-collect takes for `files` files on the CPUs that this process may
// use now.
unsigned ToolThreads(std::size_t files);

double Median(std::vector<double> values);

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread SpreadOf(const std::vector<double>& values);

const char* Verdict(bool met);

// The system's load average over the last minute, which the figures are printed beside.
double Load();

// The memory that the tool's first reading keeps of the files' rows on this machine.
std::size_t KeptBudget();

} // namespace bench
