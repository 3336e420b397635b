// Start-up of the program against two floors, Qt windows that open where the program's window
// does and end at the size it ends at: an empty one, and one that shows a single label in the
// program's face and size. For each start: exec to the map of the window, exec to its last paint
// (the last drawing that X DAMAGE reports before the window has been quiet for a while), and the
// peak resident memory (VmHWM) by then. Each run starts the three once, in an order that rotates
// from run to run, on one private X server, so that nothing else draws and all three meet the
// same machine state; the ratios are taken within each run, and their minimum, median and maximum
// printed. The whole is done twice: without a window manager, and under openbox, whose frame
// the program fits itself into.
//   bench_startup [RUNS [PROGRAM...]]   (default 21 runs, at least 5; PROGRAM: other builds of
//                                       the program to measure in place of this tree's; several
//                                       take their turns in the same runs, so that each meets
//                                       the same load, and each is judged against the floors
//                                       and, run for run, against the first)
#include "bench/private_display.h"
#include "bench/xwatch/person.h"
#include "bench/xwatch/spread.h"
#include "bench/xwatch/window_watch.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Clock;
using bench::Spread;
using bench::SpreadOf;

// Long enough to outlast the pause between Qt's first paint and a later one, such as the
// repaint after a resize; far shorter than the blink of a text cursor, which the unfocused
// windows here do not show anyway.
constexpr bench::Settle kSettle{std::chrono::milliseconds(400), std::chrono::seconds(30)};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Sample {
    double mapMs;
    double paintMs;
    double peakMb;
    // The window's own size (its client area under a window manager) once it has settled.
    Size size;
};

struct Subject {
    const char* name;
    const char* path;
    // The floors are told the size to open at; the program is not.
    bool floor;
    const char* argument; // or nullptr
};

// How the benchmark sets up its X server, by with-x.sh's options.
struct SetUp {
    const char* name;
    std::initializer_list<const char*> options;
};

constexpr const char* kSetUpVariable = "PASSPORT_BENCH_SETUP";
const SetUp kSetUps[] = {
    {"without a window manager", {"--no-wm"}},
    {"under openbox", {"--wm", "openbox"}},
};

// The floors come first; the programs follow them.
enum SubjectIndex : std::size_t { kEmpty, kLabel, kFirstProgram };

// VmHWM: the process's peak resident set so far.
double PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Size WindowSize(Display* display, unsigned long window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth))
        throw std::runtime_error("the window went away before its size was read");
    return {static_cast<int>(width), static_cast<int>(height)};
}

// One start in `workDir`, stopped once its window has settled. A floor opens at `floorSize`.
Sample RunOnce(bench::WindowWatch& watch, const Subject& subject, Size floorSize,
               const std::filesystem::path& workDir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    std::string size = std::to_string(floorSize.width) + 'x' + std::to_string(floorSize.height);
    std::vector<char*> argv{const_cast<char*>(subject.path)};
    if (subject.floor) {
        argv.push_back(const_cast<char*>("--size"));
        argv.push_back(size.data());
    }
    if (subject.argument)
        argv.push_back(const_cast<char*>(subject.argument));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const auto start = Clock::now();
    const int error = posix_spawn(&pid, subject.path, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(std::string("cannot start ") + subject.path);

    const auto ended = [pid] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == pid;
    };
    try {
        const bench::Appearance shown = watch.waitForPainted(pid, start, kSettle, ended);
        const Sample sample{Ms(shown.mapped - start), Ms(shown.lastPaint - start),
                            PeakMegabytes(pid), WindowSize(watch.display(), shown.window)};
        Stop(pid);
        return sample;
    } catch (const std::exception& e) {
        Stop(pid);
        throw std::runtime_error(std::string(subject.name) + ": " + e.what());
    }
}

void PrintRatio(const std::string& what, const std::vector<double>& ratios, double goal)
{
    const Spread s = SpreadOf(ratios);
    std::printf("  %-36s %5.2f  %5.2f  %5.2f", what.c_str(), s.min, s.median, s.max);
    if (goal > 0)
        std::printf("   goal at most %.2f: %s", goal, s.median <= goal ? "met" : "MISSED");
    std::printf("\n");
}

// Runs the benchmark once in each set-up, each on a private X server of its own.
int RunEachSetUp(int argc, char* argv[])
{
    int status = 0;
    for (const SetUp& setUp : kSetUps) {
        setenv(kSetUpVariable, setUp.name, 1);
        const int code =
            bench::RunOnPrivateDisplay(PASSPORT_WITH_X, argc, argv, "1280x1024x24", setUp.options);
        if (code == 77)
            std::printf("bench_startup: skipped %s: its X server could not be started\n",
                        setUp.name);
        else if (code != 0)
            status = code;
    }
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!bench::OnPrivateDisplay())
        return RunEachSetUp(argc, argv);
    const char* setUp = std::getenv(kSetUpVariable);
    setUp = setUp ? setUp : "without a window manager";

    const auto runs = static_cast<std::size_t>(argc > 1 ? std::max(5, std::atoi(argv[1])) : 21);
    const auto workDir =
        std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));
    std::filesystem::create_directories(workDir);

    std::vector<Subject> subjects{
        {"empty window", PASSPORT_FLOOR, true, nullptr},
        {"one MS Sans Serif 13 px label", PASSPORT_FLOOR, true, "--label"},
    };
    // Several programs are named by their place on the command line.
    // Each starts in a directory of its own: a path relative to this one is made absolute.
    std::vector<std::string> names;
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        names.push_back(argc > 3 ? "passport " + std::to_string(i - 1) : "passport");
        paths.push_back(std::filesystem::absolute(argv[i]).string());
    }
    if (names.empty()) {
        names.emplace_back("passport");
        paths.emplace_back(PASSPORT_PROGRAM);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        subjects.push_back({names[i].c_str(), paths[i].c_str(), false, nullptr});
    const std::size_t count = subjects.size();
    // samples[run][subject]
    std::vector<std::vector<Sample>> samples(runs, std::vector<Sample>(count));
    Size size;
    int status = 0;
    try {
        bench::WindowWatch watch;
        bench::RequirePerson(watch.display());
        // The pointer in a corner that no window covers: a window under it would take the
        // keyboard focus, and its text cursor would blink.
        bench::MovePointer(watch.display(), 0,
                           XDisplayHeight(watch.display(), XDefaultScreen(watch.display())) - 1);
        // One start of each first, which fills the caches and is not counted. The program's
        // gives the size that the floors open at: the one it ends at in this set-up.
        size = RunOnce(watch, subjects[kFirstProgram], size, workDir).size;
        for (std::size_t index = 0; index < count; ++index) {
            if (index != kFirstProgram)
                RunOnce(watch, subjects[index], size, workDir);
        }
        for (std::size_t run = 0; run < runs; ++run) {
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t index = (run + k) % count;
                Sample& sample = samples[run][index];
                sample = RunOnce(watch, subjects[index], size, workDir);
                if (!(sample.size == size))
                    throw std::runtime_error(
                        std::string(subjects[index].name) + " ended at " +
                        std::to_string(sample.size.width) + 'x' +
                        std::to_string(sample.size.height) + ", not at the program's " +
                        std::to_string(size.width) + 'x' + std::to_string(size.height));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s: %s\n", setUp, e.what());
        status = 1;
    }
    std::filesystem::remove_all(workDir);
    if (status != 0)
        return status;

    std::printf("bench_startup %s: %zu runs of the %zu starts in rotating order, on a private X "
                "server;\nlast paint: the last drawing before %lld ms without any (X DAMAGE); "
                "every window ends at %dx%d\n",
                setUp, runs, count, static_cast<long long>(kSettle.quiet.count()), size.width,
                size.height);
    for (std::size_t k = kFirstProgram; k < count && count > kFirstProgram + 1; ++k)
        std::printf("  %s: %s\n", subjects[k].name, subjects[k].path);
    std::printf("  %-36s %8s %12s %12s   (medians)\n", "", "map ms", "last paint", "peak RSS MB");
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<double> maps;
        std::vector<double> paints;
        std::vector<double> peaks;
        for (const auto& run : samples) {
            maps.push_back(run[k].mapMs);
            paints.push_back(run[k].paintMs);
            peaks.push_back(run[k].peakMb);
        }
        std::printf("  %-36s %8.1f %12.1f %12.1f\n", subjects[k].name, SpreadOf(maps).median,
                    SpreadOf(paints).median, SpreadOf(peaks).median);
    }

    const auto perRun = [&](auto value) {
        std::vector<double> values;
        for (const auto& run : samples)
            values.push_back(value(run));
        return values;
    };
    PrintRatio("one-label / empty window, last paint",
               perRun([](const auto& r) { return r[kLabel].paintMs / r[kEmpty].paintMs; }), 0);
    for (std::size_t p = kFirstProgram; p < count; ++p) {
        std::printf("  per-run ratios of %s to a floor %*s %6s %6s\n", subjects[p].name,
                    std::max(3, 16 - int(std::string_view(subjects[p].name).size())), "min",
                    "median", "max");
        PrintRatio("last paint / one-label window",
                   perRun([p](const auto& r) { return r[p].paintMs / r[kLabel].paintMs; }), 1.15);
        PrintRatio("last paint / empty window",
                   perRun([p](const auto& r) { return r[p].paintMs / r[kEmpty].paintMs; }), 0);
        PrintRatio("map / one-label window",
                   perRun([p](const auto& r) { return r[p].mapMs / r[kLabel].mapMs; }), 0);
        PrintRatio("map / empty window",
                   perRun([p](const auto& r) { return r[p].mapMs / r[kEmpty].mapMs; }), 0);
        const Spread extra =
            SpreadOf(perRun([p](const auto& r) { return r[p].peakMb - r[kEmpty].peakMb; }));
        std::printf("  %-36s %+5.1f  %+5.1f  %+5.1f   goal at most +8.0 MB: %s\n",
                    "peak RSS over the empty window, MB", extra.min, extra.median, extra.max,
                    extra.median <= 8.0 ? "met" : "MISSED");
    }
    // Each later build against the first, start for start in the same runs: a change's own
    // effect, freer of the floors' spread than the ratios to them.
    for (std::size_t p = kFirstProgram + 1; p < count; ++p) {
        const std::string heading = std::string("per-run ratios of ") + subjects[p].name + " to " +
                                    subjects[kFirstProgram].name;
        std::printf("  %-36s %5s %6s %6s\n", heading.c_str(), "min", "median", "max");
        PrintRatio("last paint",
                   perRun([p](const auto& r) { return r[p].paintMs / r[kFirstProgram].paintMs; }),
                   0);
        PrintRatio("map",
                   perRun([p](const auto& r) { return r[p].mapMs / r[kFirstProgram].mapMs; }), 0);
    }
    return 0;
}
