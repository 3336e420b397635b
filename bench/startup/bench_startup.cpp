// Start-up of the program against the floor, an empty Qt window of the same size: the time from
// exec to the first map of the main window, and the peak resident memory one second after it.
// They run alternately on one private X server, so that all see the same machine state; a floor
// that shows one label runs beside them, to tell the cost of text from the program's own.
//   bench_startup [RUNS]   (default 15 runs of each; at least 10)
#include "bench/private_display.h"
#include "map_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double milliseconds;
    double peakMegabytes;
};

struct Subject {
    const char* name;
    const char* path;
    const char* argument; // or nullptr
    std::vector<Sample> samples;
};

// VmHWM: the process's peak resident set so far.
double PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// One start in `workDir`; throws when the window does not appear within 30 seconds.
Sample RunOnce(MapWatch& watch, const Subject& subject, const std::filesystem::path& workDir)
{
    const char* path = subject.path;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    char* argv[] = {const_cast<char*>(path), const_cast<char*>(subject.argument), nullptr};

    pid_t pid = 0;
    const auto start = Clock::now();
    const int error = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(std::string("cannot start ") + path);

    const auto mapped = watch.waitForMap(pid, start + std::chrono::seconds(30));
    if (!mapped) {
        Stop(pid);
        throw std::runtime_error(std::string(path) + ": no window within 30 s");
    }
    std::this_thread::sleep_until(*mapped + std::chrono::seconds(1));
    const Sample sample{std::chrono::duration<double, std::milli>(*mapped - start).count(),
                        PeakMegabytes(pid)};
    Stop(pid);
    return sample;
}

Sample Median(std::vector<Sample> samples)
{
    auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    std::vector<double> times;
    std::vector<double> peaks;
    for (const Sample& s : samples) {
        times.push_back(s.milliseconds);
        peaks.push_back(s.peakMegabytes);
    }
    return {middle(times), middle(peaks)};
}

} // namespace

int main(int argc, char* argv[])
{
    if (!bench::OnPrivateDisplay())
        return bench::RerunOnPrivateDisplay(PASSPORT_WITH_X, argc, argv);

    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 15;
    const auto workDir =
        std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));
    std::filesystem::create_directories(workDir);

    Subject floor{"floor (empty window)", PASSPORT_FLOOR, nullptr, {}};
    Subject label{"floor with one label", PASSPORT_FLOOR, "--label", {}};
    Subject program{"passport", PASSPORT_PROGRAM, nullptr, {}};
    const auto subjects = {&floor, &label, &program};
    int status = 0;
    try {
        MapWatch watch;
        // One start of each first, which fills the caches and is not counted.
        for (Subject* subject : subjects)
            RunOnce(watch, *subject, workDir);
        for (int i = 0; i < runs; ++i) {
            for (Subject* subject : subjects)
                subject->samples.push_back(RunOnce(watch, *subject, workDir));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(workDir);
    if (status != 0)
        return status;

    std::printf(
        "%d alternate runs each; exec to first map of the main window, peak RSS 1 s after\n", runs);
    for (const Subject* subject : subjects) {
        const Sample m = Median(subject->samples);
        std::printf("  %-22s median %7.1f ms  %7.1f MB\n", subject->name, m.milliseconds,
                    m.peakMegabytes);
    }
    const Sample f = Median(floor.samples);
    const Sample p = Median(program.samples);
    const double ratio = p.milliseconds / f.milliseconds;
    const double extra = p.peakMegabytes - f.peakMegabytes;
    std::printf("  time ratio %.2f (target at most 1.30): %s\n", ratio,
                ratio <= 1.3 ? "met" : "MISSED");
    std::printf("  memory above the floor %+.1f MB (target at most 8.0): %s\n", extra,
                extra <= 8.0 ? "met" : "MISSED");
    // What text alone costs: fontconfig, the font files, shaping. No window with text avoids it.
    const Sample l = Median(label.samples);
    std::printf("  against the floor with one label: time ratio %.2f, memory %+.1f MB\n",
                p.milliseconds / l.milliseconds, p.peakMegabytes - l.peakMegabytes);
    return 0;
}
