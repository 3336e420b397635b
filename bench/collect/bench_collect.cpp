// Benchmarks of passport-collect itself, run as a child process, medians of several runs:
//  - 100,000 passports in 10 folders, each identifier in 10 files, into CSV and into XLSX, each
//    run beside a read floor in the same round: one thread that opens, reads and closes every
//    file in the order of the walk, with a warm cache. Goals: CSV no slower than the floor, XLSX
//    at most 3 times it, peak memory at most 300 MB for either;
//  - 10,000 generated passports into XLSX and into CSV: under 2 s for either format;
//  - 5,000, 10,000 and 20,000 copies of one passport, whose identifiers all collide, into XLSX:
//    peak memory, which must grow with the copies and stay under 400 MB for 20,000;
//  - 8 files of 16 MB of stray line ends, millions of problems each: peak memory, under 1 GB;
//  - 320 hard links to one valid passport of 15 MB, as CSV to standard output, whose cells are
//    never cut, and into XLSX: peak memory, under 1 GB for either.
#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/read.h"
#include "sample_passports.h"
#include "tools/collect/pool/thread_count.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace passport;

constexpr int kFolders = 10;
constexpr int kPerFolder = 10000;
constexpr int kRounds = 7;
constexpr double kCsvGoalRatio = 1.0;
constexpr double kXlsxGoalRatio = 3.0;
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

// `count` passports with identifiers from 550000 on, the memos filled as a person types them.
void WriteFolder(const fs::path& dir, int count, testing::RandomPassports& random)
{
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        TPassport p = testing::SamplePassport(std::to_string(550000 + i));
        p.descr1 = random.memo();
        p.descr2 = random.memo();
        p.coldescr = random.memo();
        std::ofstream(dir / PassportFileName(p), std::ios::binary) << FormatPassportFile(p);
    }
}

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

// The files below `dir` in the tool's order: each folder's entries sorted by name bytewise.
void Walk(const fs::path& dir, std::vector<std::string>& paths)
{
    std::vector<fs::directory_entry> entries(fs::directory_iterator(dir), {});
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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: one thread, open, read to the end, close, file after file.
double ReadFloor(const std::vector<std::string>& paths)
{
    static char buffer[1 << 16];
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
    return Seconds(start);
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs passport-collect -o `output` `dir` with its messages thrown away; without an output, the
// table goes to standard output, which throws it away too.
Run Collect(const fs::path& dir, const fs::path& output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stderr) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr)
            ::_exit(127);
        if (output.empty())
            ::execl(PASSPORT_COLLECT, PASSPORT_COLLECT, dir.c_str(), nullptr);
        else
            ::execl(PASSPORT_COLLECT, PASSPORT_COLLECT, "-o", output.c_str(), dir.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return {};
    const double took = Seconds(start);
    // Exit code 1 only says that some file has a problem; the table is written.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return {ok, took, static_cast<double>(usage.ru_maxrss) / 1024};
}

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(const std::vector<double>& values)
{
    return {*std::min_element(values.begin(), values.end()), Median(values),
            *std::max_element(values.begin(), values.end())};
}

// The 100,000 passports against the read floor, in rounds whose order rotates, so that neither
// format always runs on the cache that the other one left.
int AgainstTheFloor(const fs::path& work)
{
    const fs::path dir = work / "folders";
    testing::RandomPassports random(7);
    for (int f = 0; f < kFolders; ++f)
        WriteFolder(dir / ("folder" + std::to_string(f)), kPerFolder, random);
    std::vector<std::string> paths;
    Walk(dir, paths);
    ReadFloor(paths); // warms the cache

    const char* formats[] = {"csv", "xlsx"};
    std::vector<double> floor;
    std::vector<double> seconds[2], ratios[2], peaks[2];
    for (int round = 0; round < kRounds; ++round) {
        double floorSeconds = 0;
        Run runs[2];
        for (int step = 0; step < 3; ++step) {
            const int which = (round + step) % 3;
            if (which == 2)
                floorSeconds = ReadFloor(paths);
            else
                runs[which] = Collect(dir, work / (std::string("table.") + formats[which]));
        }
        floor.push_back(floorSeconds);
        for (int k = 0; k < 2; ++k) {
            if (!runs[k].ok) {
                std::printf("%-4s  passport-collect failed on %zu files\n", formats[k],
                            paths.size());
                return 1;
            }
            seconds[k].push_back(runs[k].seconds);
            ratios[k].push_back(runs[k].seconds / floorSeconds);
            peaks[k].push_back(runs[k].peakMb);
        }
    }
    fs::remove_all(dir);

    const Spread f = SpreadOf(floor);
    std::printf("floor %zu files in %d folders, one thread open/read/close: median %.3f s "
                "(min %.3f, max %.3f), %d rounds\n",
                paths.size(), kFolders, f.median, f.min, f.max, kRounds);
    const double goals[] = {kCsvGoalRatio, kXlsxGoalRatio};
    for (int k = 0; k < 2; ++k) {
        const Spread s = SpreadOf(seconds[k]);
        const Spread r = SpreadOf(ratios[k]);
        const Spread m = SpreadOf(peaks[k]);
        std::printf("%-4s  %zu files: median %.3f s (min %.3f, max %.3f); ratio to the floor "
                    "median %.2f (min %.2f, max %.2f), goal <= %.1f: %s\n",
                    formats[k], paths.size(), s.median, s.min, s.max, r.median, r.min, r.max,
                    goals[k], Verdict(r.median <= goals[k]));
        std::printf("%-4s  peak RSS median %.0f MB (max %.0f), goal <= %.0f MB: %s\n", formats[k],
                    m.median, m.max, kGoalMb, Verdict(m.max <= kGoalMb));
    }
    return 0;
}

int TenThousand(const fs::path& work)
{
    int failures = 0;
    const fs::path dir = work / "passports";
    testing::RandomPassports random(7);
    WriteFolder(dir, kFiles, random);
    for (const char* format : {"xlsx", "csv"}) {
        std::vector<double> seconds;
        for (int run = 0; run < kRuns; ++run) {
            const Run result = Collect(dir, work / (std::string("table.") + format));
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
        std::printf("%-4s  %d files: median %.3f s of %d runs, %.0f files/s (goal: under %.0f s, "
                    "%s)\n",
                    format, kFiles, median, kRuns, kFiles / median, kTargetSeconds,
                    Verdict(median < kTargetSeconds));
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
        const Run result = Collect(copiesDir, work / "copies.xlsx");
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
    const Run damaged = Collect(damagedDir, work / "damaged.csv");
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
        const Run result = Collect(dir, csv ? fs::path() : work / "large.xlsx");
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
    std::printf("nproc %ld, hardware threads %u, CPUs this process may use %u\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), std::thread::hardware_concurrency(),
                pool::UsableCpus());
    int failures = AgainstTheFloor(work);
    failures += TenThousand(work);
    failures += Copies(work);
    failures += Damaged(work);
    failures += LargeFiles(work);
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
