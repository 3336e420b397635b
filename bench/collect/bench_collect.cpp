// Collects 10,000 generated passports into XLSX and into CSV with passport-collect and prints
// files per second. The target is 10,000 files in under 2 s for either format.
#include "passport/cp1251.h"
#include "passport/file.h"
#include "sample_passports.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace passport;

constexpr int kFiles = 10000;
constexpr int kRuns = 3;
constexpr double kTargetSeconds = 2.0;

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

// The best of a few runs, in seconds; negative when the tool failed.
double TimeCollect(const fs::path& dir, const fs::path& output)
{
    const std::string command = std::string("'") + PASSPORT_COLLECT + "' -o '" + output.string() +
                                "' '" + dir.string() + "'";
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Exit code 1 only says that some file has a problem; the table is written.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return -1;
        if (best < 0 || took.count() < best)
            best = took.count();
    }
    return best;
}

} // namespace

int main()
{
    const fs::path work = fs::temp_directory_path() / ("bench_collect_" + std::to_string(getpid()));
    const fs::path dir = work / "passports";
    WriteFolder(dir);

    int failures = 0;
    for (const char* format : {"xlsx", "csv"}) {
        const double seconds = TimeCollect(dir, work / (std::string("table.") + format));
        if (seconds < 0) {
            std::printf("%-4s  passport-collect failed\n", format);
            ++failures;
            continue;
        }
        std::printf("%-4s  %d files in %.3f s: %.0f files/s (target: under %.0f s, %s)\n", format,
                    kFiles, seconds, kFiles / seconds, kTargetSeconds,
                    seconds < kTargetSeconds ? "met" : "missed");
    }
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
