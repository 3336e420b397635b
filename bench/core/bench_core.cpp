// The save path's cost: the checks on a complete record and on the start state, and the file
// writer against a floor that makes the same system calls on the same bytes and does nothing else.
#include "passport/check.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "sample_passports.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using passport::TPassport;

void Fail(const char* call)
{
    std::fprintf(stderr, "bench_core: %s: %s\n", call, std::strerror(errno));
    std::exit(1);
}

// The least that a safe replace must do: write a new file, force it onto the disk, rename it
// over the target and, unless told otherwise, force the directory entry onto the disk too.
void FloorWrite(const std::string& bytes, bool syncDirectory)
{
    const int fd = ::open(".floor.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("open");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Fail("write");
    if (::fsync(fd) != 0)
        Fail("fsync");
    if (::close(fd) != 0)
        Fail("close");
    if (::rename(".floor.tmp", "floor.txt") != 0)
        Fail("rename");
    if (!syncDirectory)
        return;
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        Fail("fsync(.)");
    ::close(dir);
}

void BM_CheckPassport_Complete(benchmark::State& state)
{
    const TPassport passport = passport::testing::SamplePassport();
    for (auto _ : state)
        benchmark::DoNotOptimize(passport::CheckPassport(passport));
}
BENCHMARK(BM_CheckPassport_Complete);

void BM_CheckPassport_StartState(benchmark::State& state)
{
    const TPassport passport;
    for (auto _ : state)
        benchmark::DoNotOptimize(passport::CheckPassport(passport));
}
BENCHMARK(BM_CheckPassport_StartState);

void BM_WritePassportFile(benchmark::State& state)
{
    const TPassport passport = passport::testing::SamplePassport();
    for (auto _ : state)
        passport::WritePassportFile(passport);
}
BENCHMARK(BM_WritePassportFile)->UseRealTime()->Repetitions(10);

// Argument 1: the whole protocol of the writer. Argument 0: without the directory sync, to show
// what that sync alone costs.
void BM_WriteFloor(benchmark::State& state)
{
    const std::string bytes = passport::FormatPassportFile(passport::testing::SamplePassport());
    const bool syncDirectory = state.range(0) != 0;
    for (auto _ : state)
        FloorWrite(bytes, syncDirectory);
}
BENCHMARK(BM_WriteFloor)->Arg(1)->Arg(0)->UseRealTime()->Repetitions(10);

// Keeps the console output and remembers the median real time of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            medians[name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the writer and the floor take turns, so that a slow spell of the disk
    // weighs on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    std::string dir = (std::filesystem::temp_directory_path() / "passport-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr)
        Fail("mkdtemp");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);

    const auto median = [&](const std::string& name) {
        const auto found = reporter.medians.find(name);
        return found == reporter.medians.end() ? 0.0 : found->second;
    };
    const double writer = median("BM_WritePassportFile");
    const double floor = median("BM_WriteFloor/1");
    const double floorWithoutDirectorySync = median("BM_WriteFloor/0");
    if (writer > 0 && floor > 0 && floorWithoutDirectorySync > 0) {
        std::printf("WritePassportFile / floor (median real time): %.3f\n", writer / floor);
        std::printf("WritePassportFile / floor without the directory sync: %.3f\n",
                    writer / floorWithoutDirectorySync);
    }
    return 0;
}
