// Benchmarks of passport-collect itself, run as a child process:
//  - 10,000 generated passports into XLSX and into CSV, files per second; the target is under
//    2 s for either format;
//  - 5,000, 10,000 and 20,000 copies of one passport, whose identifiers all collide, into XLSX:
//    peak memory, which must grow with the copies and stay under 400 MB for 20,000;
//  - 8 files of 16 MB of stray line ends, millions of problems each: peak memory, under 1 GB.
#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/read.h"
#include "sample_passports.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace passport;

constexpr int kFiles = 10000;
constexpr int kRuns = 3;
constexpr double kTargetSeconds = 2.0;
constexpr int kCopies[] = {5000, 10000, 20000};
constexpr double kCopiesTargetMb = 400;
constexpr int kDamagedFiles = 8;
constexpr double kDamagedTargetMb = 1024;

void WriteFolder(const fs::path& dir)
{
    testing::RandomPassports random(7);
    fs::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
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

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs passport-collect -o `output` `dir` with its output thrown away.
Run Collect(const fs::path& dir, const fs::path& output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execl(PASSPORT_COLLECT, PASSPORT_COLLECT, "-o", output.c_str(), dir.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return {};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Exit code 1 only says that some file has a problem; the table is written.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return {ok, took.count(), static_cast<double>(usage.ru_maxrss) / 1024};
}

const char* Verdict(bool met)
{
    return met ? "met" : "missed";
}

} // namespace

int main()
{
    const fs::path work = fs::temp_directory_path() / ("bench_collect_" + std::to_string(getpid()));
    int failures = 0;

    const fs::path dir = work / "passports";
    WriteFolder(dir);
    for (const char* format : {"xlsx", "csv"}) {
        double best = -1;
        for (int run = 0; run < kRuns; ++run) {
            const Run result = Collect(dir, work / (std::string("table.") + format));
            if (!result.ok) {
                best = -1;
                break;
            }
            if (best < 0 || result.seconds < best)
                best = result.seconds;
        }
        if (best < 0) {
            std::printf("%-4s  passport-collect failed\n", format);
            ++failures;
            continue;
        }
        std::printf("%-4s  %d files in %.3f s: %.0f files/s (target: under %.0f s, %s)\n", format,
                    kFiles, best, kFiles / best, kTargetSeconds, Verdict(best < kTargetSeconds));
    }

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
            std::printf(" (target: under %.0f MB, %s)", kCopiesTargetMb,
                        Verdict(result.peakMb < kCopiesTargetMb));
        std::printf("\n");
    }

    const fs::path damagedDir = work / "damaged";
    WriteDamaged(damagedDir);
    const Run damaged = Collect(damagedDir, work / "damaged.csv");
    if (damaged.ok) {
        std::printf("damage  %d files of 16 MB of stray line ends: peak %.0f MB in %.2f s "
                    "(target: under %.0f MB, %s)\n",
                    kDamagedFiles, damaged.peakMb, damaged.seconds, kDamagedTargetMb,
                    Verdict(damaged.peakMb < kDamagedTargetMb));
    } else {
        std::printf("damage  passport-collect failed\n");
        ++failures;
    }

    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
