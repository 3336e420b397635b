// A million passports, in 100 folders of 10,000, each identifier in 100 files: passport-collect
// into CSV and into XLSX, on every core and on 2 (taskset -c 0,1), one run each: time and peak
// memory, beside the parallel floor and the one-thread floor of the same files, and whether the
// workbook, whose sheet comes near 4 GiB, needed ZIP64, which LibreOffice 7.4 does not open. Then
// 48,576 files more, 1,048,576 in all, one more than a sheet has rows below its header: the
// workbook is refused before the files are read, with the advice of CSV. It takes some 6 GB of disk
// and several minutes, so make bench runs it only when it is named (make bench
// BENCH=collect_million).
#include "collect_runs.h"
#include "passport/file.h"
#include "sample_passports.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int kFolders = 100;
constexpr int kPerFolder = 10000;
constexpr int kBeyondTheSheet = 48576; // 1,048,576 files with the million
constexpr double kMemoryGoalMb = 1024;
// A refusal that comes before the reading takes about the walk: far less than collecting.
constexpr double kRefusalShare = 0.25;

const char* const kFormats[] = {"csv", "xlsx"};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Whether the archive at `path` has any ZIP64 field: an entry of the zip version that has them
// in its central directory, or the ZIP64 end records, all of which stand near its end.
bool UsesZip64(const fs::path& path)
{
    const std::string bytes = ReadAll(path);
    const std::string_view tail =
        std::string_view(bytes).substr(bytes.size() - std::min<std::size_t>(bytes.size(), 1 << 16));
    if (tail.find("PK\x06\x06") != std::string_view::npos ||
        tail.find("PK\x06\x07") != std::string_view::npos)
        return true;
    constexpr unsigned char kZip64Version = 45;
    for (std::size_t at = tail.find("PK\x01\x02"); at != std::string_view::npos;
         at = tail.find("PK\x01\x02", at + 4)) {
        if (at + 7 < tail.size() && static_cast<unsigned char>(tail[at + 6]) == kZip64Version)
            return true;
    }
    return false;
}

int Million(const fs::path& work)
{
    const fs::path dir = work / "million";
    WritePassports(dir, kFolders, kPerFolder);
    const std::vector<std::string> paths = WalkPaths(dir);
    std::printf("%zu passports written\n", paths.size());
    const double oneThread = OneThreadFloor(paths);
    std::printf("floor, one thread open/read/close: %.2f s\n", oneThread);

    int failures = 0;
    double csvSeconds[2] = {};
    const Cpus sets[] = {AllCpus(), TwoCpus()};
    for (int c = 0; c < 2; ++c) {
        const Cpus& cpus = sets[c];
        std::printf("-- %s; load %.1f\n", cpus.name.c_str(), Load());
        for (int k = 0; k < 2; ++k) {
            const fs::path table = work / (std::string("million.") + kFormats[k]);
            const Run run = Collect(dir, table, cpus);
            if (!run.ok) {
                std::printf("%-4s  passport-collect failed on %zu files\n", kFormats[k],
                            paths.size());
                ++failures;
                continue;
            }
            const std::uint64_t bytes = fs::file_size(table);
            const bool zip64 = k == 1 && UsesZip64(table);
            fs::remove(table);
            if (k == 0)
                csvSeconds[c] = run.seconds;
            unsigned threads = 0;
            double floor = 0;
            OnCpus(cpus, [&] {
                threads = ToolThreads(paths.size());
                floor = ParallelFloor(dir, threads, bytes,
                                      work / (std::string("floor.") + kFormats[k]));
            });
            std::printf("%-4s  passport-collect: %.2f s, peak RSS %.0f MB (goal <= %.0f MB: %s), "
                        "table %.2f GB%s; parallel floor on %u threads %.2f s, ratio %.2f; "
                        "ratio to the one-thread floor %.2f\n",
                        kFormats[k], run.seconds, run.peakMb, kMemoryGoalMb,
                        Verdict(run.peakMb <= kMemoryGoalMb), static_cast<double>(bytes) / 1e9,
                        k == 0  ? ""
                        : zip64 ? ", ZIP64"
                                : ", no ZIP64",
                        threads, floor, run.seconds / floor, run.seconds / oneThread);
        }
    }

    // One file more than a sheet holds: refused before any reading, so in a fraction of the time
    // that collecting the million into CSV took, with a message that suggests CSV.
    const fs::path beyond = dir / "folder_beyond";
    fs::create_directories(beyond);
    const std::string bytes = passport::FormatPassportFile(passport::testing::SamplePassport());
    for (int i = 0; i < kBeyondTheSheet; ++i)
        std::ofstream(beyond / ("copy" + std::to_string(i) + ".txt"), std::ios::binary) << bytes;
    for (int c = 0; c < 2; ++c) {
        const fs::path messages = work / "messages";
        const Run run = Collect(dir, work / "beyond.xlsx", sets[c], {}, messages);
        const std::string said = ReadAll(messages);
        const bool refused =
            !run.ok && !fs::exists(work / "beyond.xlsx") && said.find("CSV") != std::string::npos;
        const double share = csvSeconds[c] > 0 ? run.seconds / csvSeconds[c] : 1;
        std::printf("xlsx  %zu files, %s: %s in %.2f s, %.0f %% of collecting the million into "
                    "CSV (goal: refused before the reading, in at most %.0f %% of it: %s)\n",
                    paths.size() + kBeyondTheSheet, sets[c].name.c_str(),
                    refused ? "refused" : "NOT refused", run.seconds, share * 100,
                    kRefusalShare * 100, Verdict(refused && share <= kRefusalShare));
        std::printf("      %s", said.c_str());
        failures += refused ? 0 : 1;
    }
    fs::remove_all(dir);
    return failures;
}

} // namespace

int main()
{
    const fs::path work =
        fs::temp_directory_path() / ("bench_collect_million_" + std::to_string(getpid()));
    fs::create_directories(work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("the first reading keeps the rows of files in at most %.0f MB on this machine, "
                "and reads the others again\n",
                static_cast<double>(KeptBudget()) / (1 << 20));
    const int failures = Million(work);
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
