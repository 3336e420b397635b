// Benchmarks of passport-collect itself, run as a child process, medians of several runs:
//  - 100,000 passports in 10 folders, each identifier in 10 files, into CSV and into XLSX, on
//    every core and on 2 (taskset -c 0,1), each run beside two floors in the same round: the
//    parallel floor, which walks the folders, then opens, reads and closes every file once on
//    the tool's threads and writes as many bytes as the tool's table through the same replace
//    (fsync, rename); and the floor of one thread that opens, reads and closes every file. Goals:
//    CSV at most 1.5 times the parallel floor, XLSX at most 2.5 times, both on every core and
//    on 2, medians of per-round ratios; peak memory at most 300 MB for either. The one-thread
//    floor's ratios are printed with the goals that they had: CSV 1.0, XLSX 3.0;
//  - the allocations that a file costs, counted by a preloaded counter;
//  - 10,000 generated passports into XLSX and into CSV, on every core and on 2: under 2 s;
//  - 5,000, 10,000 and 20,000 copies of one passport, whose identifiers all collide, into XLSX:
//    peak memory, which must grow with the copies and stay under 400 MB for 20,000;
//  - 8 files of 16 MB of stray line ends, millions of problems each: peak memory, under 1 GB;
//  - 320 hard links to one valid passport of 15 MB, as CSV to standard output, whose cells are
//    never cut, and into XLSX: peak memory, under 1 GB for either.
#include "collect_runs.h"
#include "passport/file.h"
#include "passport/read.h"
#include "sample_passports.h"
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
using namespace passport;

constexpr int kFolders = 10;
constexpr int kPerFolder = 10000;
constexpr int kRounds = 7;
constexpr double kCsvGoal = 1.5;
constexpr double kXlsxGoal = 2.5;
constexpr double kCsvOneThreadGoal = 1.0;
constexpr double kXlsxOneThreadGoal = 3.0;
constexpr double kGoalMb = 300;

constexpr int kFiles = 10000;
constexpr int kRuns = 5;
constexpr double kTargetSeconds = 2.0;
constexpr int kCopies[] = {5000, 10000, 20000};
constexpr double kCopiesTargetMb = 400;
constexpr int kDamagedFiles = 8;
constexpr double kDamagedTargetMb = 1024;
constexpr int kLargeLinks = 320;
constexpr std::size_t kLargeTitle = 15u << 20;
constexpr double kLargeTargetMb = 1024;

const char* const kFormats[] = {"csv", "xlsx"};

void WriteCopies(const fs::path& dir, int copies)
{
    fs::create_directories(dir);
    const std::string bytes = FormatPassportFile(testing::SamplePassport());
    for (int i = 0; i < copies; ++i)
        std::ofstream(dir / ("copy" + std::to_string(i) + ".txt"), std::ios::binary) << bytes;
}

void WriteDamaged(const fs::path& dir)
{
    fs::create_directories(dir);
    std::string bytes(kMaxPassportFileSize / 3 * 3, '\r');
    for (std::size_t i = 2; i < bytes.size(); i += 3)
        bytes[i] = '\n';
    for (int i = 0; i < kDamagedFiles; ++i)
        std::ofstream(dir / ("damaged" + std::to_string(i) + ".txt"), std::ios::binary) << bytes;
}

// What one set of CPUs gave in the rounds: for each format the tool's times, its peaks, and the
// parallel floor of its table; the one-thread floor.
struct Figures {
    std::vector<double> oneThread;
    std::vector<double> floor[2], seconds[2], peaks[2], ratio[2], oneThreadRatio[2];
    std::vector<double> loads;
};

unsigned ThreadsOn(const Cpus& cpus, std::size_t files)
{
    unsigned threads = 0;
    OnCpus(cpus, [&] { threads = ToolThreads(files); });
    return threads;
}

void PrintFigures(const Cpus& cpus, unsigned threads, std::size_t files, const Figures& f)
{
    const Spread load = SpreadOf(f.loads);
    std::printf("-- %s, %u threads, %zu files; load %.1f-%.1f\n", cpus.name.c_str(), threads, files,
                load.min, load.max);
    const Spread one = SpreadOf(f.oneThread);
    std::printf("floor, one thread open/read/close: median %.3f s (min %.3f, max %.3f)\n",
                one.median, one.min, one.max);
    const double goals[] = {kCsvGoal, kXlsxGoal};
    const double oneThreadGoals[] = {kCsvOneThreadGoal, kXlsxOneThreadGoal};
    for (int k = 0; k < 2; ++k) {
        const Spread floor = SpreadOf(f.floor[k]);
        const Spread s = SpreadOf(f.seconds[k]);
        const Spread r = SpreadOf(f.ratio[k]);
        const Spread o = SpreadOf(f.oneThreadRatio[k]);
        const Spread m = SpreadOf(f.peaks[k]);
        std::printf("%-4s  parallel floor (walk, read on %u threads, write the table's bytes, "
                    "fsync, rename): median %.3f s (min %.3f, max %.3f)\n",
                    kFormats[k], threads, floor.median, floor.min, floor.max);
        std::printf("%-4s  passport-collect: median %.3f s (min %.3f, max %.3f); ratio to the "
                    "parallel floor median %.2f (min %.2f, max %.2f), goal <= %.1f: %s\n",
                    kFormats[k], s.median, s.min, s.max, r.median, r.min, r.max, goals[k],
                    Verdict(r.median <= goals[k]));
        std::printf("%-4s  ratio to the one-thread floor median %.2f (min %.2f, max %.2f), "
                    "goal <= %.1f: %s\n",
                    kFormats[k], o.median, o.min, o.max, oneThreadGoals[k],
                    Verdict(o.median <= oneThreadGoals[k]));
        std::printf("%-4s  peak RSS median %.0f MB (max %.0f), goal <= %.0f MB: %s\n", kFormats[k],
                    m.median, m.max, kGoalMb, Verdict(m.max <= kGoalMb));
    }
}

// The 100,000 passports against the floors, on every core and on 2, in rounds whose order
// rotates, so that no run always comes on the cache that another one left.
int AgainstTheFloors(const fs::path& work)
{
    const fs::path dir = work / "folders";
    WritePassports(dir, kFolders, kPerFolder);
    const std::vector<std::string> paths = WalkPaths(dir);
    OneThreadFloor(paths); // warms the cache

    const Cpus sets[] = {AllCpus(), TwoCpus()};
    std::uint64_t tableBytes[2] = {};
    for (int k = 0; k < 2; ++k) {
        const fs::path table = work / (std::string("table.") + kFormats[k]);
        if (!Collect(dir, table, sets[0]).ok) {
            std::printf("%-4s  passport-collect failed on %zu files\n", kFormats[k], paths.size());
            return 1;
        }
        tableBytes[k] = fs::file_size(table);
    }
    std::printf("tables of %zu files: CSV %.0f MB, XLSX %.0f MB\n", paths.size(),
                static_cast<double>(tableBytes[0]) / 1e6, static_cast<double>(tableBytes[1]) / 1e6);

    Figures figures[2];
    unsigned threads[2];
    for (int c = 0; c < 2; ++c)
        threads[c] = ThreadsOn(sets[c], paths.size());
    for (int round = 0; round < kRounds; ++round) {
        for (int c = 0; c < 2; ++c) {
            Figures& f = figures[c];
            f.loads.push_back(Load());
            double floor[2] = {}, oneThread = 0;
            Run runs[2];
            constexpr int kSteps = 5;
            for (int step = 0; step < kSteps; ++step) {
                const int which = (round + step) % kSteps;
                if (which < 2) {
                    // The floor renames its table onto a name that is free, and so does the tool:
                    // replacing the table of the round before would add the freeing of its
                    // blocks, which the floor does not do.
                    const fs::path table = work / (std::string("table.") + kFormats[which]);
                    fs::remove(table);
                    runs[which] = Collect(dir, table, sets[c]);
                } else if (which < 4) {
                    const int k = which - 2;
                    OnCpus(sets[c], [&] {
                        floor[k] = ParallelFloor(dir, threads[c], tableBytes[k],
                                                 work / (std::string("floor.") + kFormats[k]));
                    });
                } else {
                    oneThread = OneThreadFloor(paths);
                }
            }
            f.oneThread.push_back(oneThread);
            for (int k = 0; k < 2; ++k) {
                if (!runs[k].ok) {
                    std::printf("%-4s  passport-collect failed on %zu files\n", kFormats[k],
                                paths.size());
                    return 1;
                }
                f.floor[k].push_back(floor[k]);
                f.seconds[k].push_back(runs[k].seconds);
                f.peaks[k].push_back(runs[k].peakMb);
                f.ratio[k].push_back(runs[k].seconds / floor[k]);
                f.oneThreadRatio[k].push_back(runs[k].seconds / oneThread);
            }
        }
    }
    std::printf("%d rounds, medians of per-round ratios\n", kRounds);
    for (int c = 0; c < 2; ++c)
        PrintFigures(sets[c], threads[c], paths.size(), figures[c]);

    // The allocations of a run, counted by a counter preloaded into the tool.
    for (int k = 0; k < 2; ++k) {
        const fs::path count = work / "allocations";
        const Run run = Collect(
            dir, work / (std::string("table.") + kFormats[k]), sets[0],
            {std::string("LD_PRELOAD=") + MALLOC_COUNT, "MALLOC_COUNT_OUT=" + count.string()});
        std::ifstream in(count);
        double allocations = 0;
        if (!run.ok || !(in >> allocations)) {
            std::printf("%-4s  the allocations could not be counted\n", kFormats[k]);
            continue;
        }
        std::printf("%-4s  allocations: %.0f in all, %.1f for each file\n", kFormats[k],
                    allocations, allocations / static_cast<double>(paths.size()));
    }
    fs::remove_all(dir);
    return 0;
}

int TenThousand(const fs::path& work)
{
    int failures = 0;
    const fs::path dir = work / "passports";
    WritePassports(dir, 1, kFiles);
    for (const Cpus& cpus : {AllCpus(), TwoCpus()}) {
        for (const char* format : {"xlsx", "csv"}) {
            std::vector<double> seconds;
            for (int run = 0; run < kRuns; ++run) {
                const Run result = Collect(dir, work / (std::string("table.") + format), cpus);
                if (!result.ok)
                    break;
                seconds.push_back(result.seconds);
            }
            if (seconds.size() != kRuns) {
                std::printf("%-4s  passport-collect failed\n", format);
                ++failures;
                continue;
            }
            const double median = Median(seconds);
            std::printf("%-4s  %d files, %s: median %.3f s of %d runs, %.0f files/s (goal: under "
                        "%.0f s, %s); load %.1f\n",
                        format, kFiles, cpus.name.c_str(), median, kRuns, kFiles / median,
                        kTargetSeconds, Verdict(median < kTargetSeconds), Load());
        }
    }
    fs::remove_all(dir);
    return failures;
}

int Copies(const fs::path& work)
{
    int failures = 0;
    for (const int copies : kCopies) {
        const fs::path copiesDir = work / ("copies" + std::to_string(copies));
        WriteCopies(copiesDir, copies);
        const Run result = Collect(copiesDir, work / "copies.xlsx", AllCpus());
        fs::remove_all(copiesDir);
        if (!result.ok) {
            std::printf("copies  passport-collect failed on %d copies\n", copies);
            ++failures;
            continue;
        }
        std::printf("copies  %5d of one passport into XLSX: peak %.0f MB in %.2f s", copies,
                    result.peakMb, result.seconds);
        if (copies == kCopies[std::size(kCopies) - 1])
            std::printf(" (goal: under %.0f MB, %s)", kCopiesTargetMb,
                        Verdict(result.peakMb < kCopiesTargetMb));
        std::printf("\n");
    }
    return failures;
}

int Damaged(const fs::path& work)
{
    const fs::path damagedDir = work / "damaged";
    WriteDamaged(damagedDir);
    const Run damaged = Collect(damagedDir, work / "damaged.csv", AllCpus());
    fs::remove_all(damagedDir);
    if (!damaged.ok) {
        std::printf("damage  passport-collect failed\n");
        return 1;
    }
    std::printf("damage  %d files of 16 MB of stray line ends: peak %.0f MB in %.2f s "
                "(goal: under %.0f MB, %s)\n",
                kDamagedFiles, damaged.peakMb, damaged.seconds, kDamagedTargetMb,
                Verdict(damaged.peakMb < kDamagedTargetMb));
    return 0;
}

int LargeFiles(const fs::path& work)
{
    const fs::path dir = work / "large";
    fs::create_directories(dir);
    TPassport p = testing::SamplePassport();
    p.Title.assign(kLargeTitle, '\xDF'); // "Я", two bytes in UTF-8
    const fs::path first = dir / PassportFileName(p);
    std::ofstream(first, std::ios::binary) << FormatPassportFile(p);
    for (int i = 1; i < kLargeLinks; ++i)
        fs::create_hard_link(first, dir / ("link" + std::to_string(i) + ".txt"));
    int failures = 0;
    for (const char* format : {"csv", "xlsx"}) {
        const bool csv = std::string_view(format) == "csv";
        const Run result = Collect(dir, csv ? fs::path() : work / "large.xlsx", AllCpus());
        if (!result.ok) {
            std::printf("large  passport-collect failed into %s\n", format);
            ++failures;
            continue;
        }
        std::printf("large  %d links to one passport of %zu MB, %s: peak %.0f MB in %.2f s "
                    "(goal: under %.0f MB, %s)\n",
                    kLargeLinks, kLargeTitle >> 20, csv ? "CSV to standard output" : "XLSX",
                    result.peakMb, result.seconds, kLargeTargetMb,
                    Verdict(result.peakMb < kLargeTargetMb));
    }
    fs::remove_all(dir);
    return failures;
}

} // namespace

int main()
{
    const fs::path work = fs::temp_directory_path() / ("bench_collect_" + std::to_string(getpid()));
    fs::create_directories(work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("nproc %ld, hardware threads %u, CPUs this process may use %u; load %.1f\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), std::thread::hardware_concurrency(),
                pool::UsableCpus(), Load());
    std::printf("the first reading keeps the rows of files in at most %.0f MB on this machine, "
                "and reads the others again\n",
                static_cast<double>(KeptBudget()) / (1 << 20));
    int failures = AgainstTheFloors(work);
    failures += TenThousand(work);
    failures += Copies(work);
    failures += Damaged(work);
    failures += LargeFiles(work);
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
