// The save as a person meets it: from the click on the save button of the program, opened on a
// complete passport, to the success box mapped and painted (its last drawing that X DAMAGE
// reports before it has been quiet for a while), against a floor that does the same write and
// shows the same box. Both run as their own processes, side by side on one private X server
// without a window manager, and get real pointer and key events through XTEST: the pointer
// moves onto the button, presses it for 80 ms and lets go, which is the click; Return closes the
// box. Each saves into its own folder under the temporary directory (TMPDIR), where its file of
// the last save stands, so that every counted save replaces a file. Each run saves once with
// each, in an order that alternates from run to run; the ratios are taken within each run.
//   bench_save [RUNS [PROGRAM]]   (default 41 runs, at least 5; PROGRAM: another build of the
//                                 program to measure in place of this tree's)
#include "bench/private_display.h"
#include "bench/save/layout.h"
#include "bench/xwatch/person.h"
#include "bench/xwatch/spread.h"
#include "bench/xwatch/window_watch.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;
using bench::Spread;
using bench::SpreadOf;
namespace fs = std::filesystem;

constexpr bench::Settle kSettle{std::chrono::milliseconds(400), std::chrono::seconds(30)};
// Before a click, the window's answer to the pointer and to the last box closing has ended.
constexpr bench::Settle kCalm{std::chrono::milliseconds(300), std::chrono::seconds(30)};

struct Sample {
    double mapMs;
    double paintMs;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One of the two programs, running in a folder of its own with the passport in it.
class Subject {
public:
    Subject(const char* name, const char* path, const fs::path& folder, const fs::path& passport)
        : name_(name), folder_(folder), passport_(ReadAll(passport))
    {
        fs::create_directories(folder_);
        fs::copy_file(passport, folder_ / bench::save::kFileName,
                      fs::copy_options::overwrite_existing);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        char* argv[] = {const_cast<char*>(path), const_cast<char*>(bench::save::kFileName),
                        nullptr};
        const int error = posix_spawn(&pid_, path, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error(std::string("cannot start ") + path);
    }
    ~Subject()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    const char* name() const { return name_; }

    void waitForWindow(bench::WindowWatch& watch, Clock::time_point since)
    {
        const pid_t pid = pid_;
        window_ = watch
                      .waitForPainted(pid_, since, kSettle,
                                      [pid] {
                                          int status = 0;
                                          return waitpid(pid, &status, WNOHANG) == pid;
                                      })
                      .window;
    }

    // One save: click, the box painted, Return, the box gone; the file checked.
    Sample save(bench::WindowWatch& watch)
    {
        Display* display = watch.display();
        const bench::ScreenPoint origin = bench::WindowOrigin(display, window_);
        bench::MovePointer(display,
                           origin.x + bench::save::kButtonX + bench::save::kButtonWidth / 2,
                           origin.y + bench::save::kButtonY + bench::save::kButtonHeight / 2);
        watch.waitForQuiet(window_, kCalm);
        const auto before = Identity();

        bench::PressButton(display);
        const auto clicked = Clock::now();
        bench::ReleaseButton(display);
        const bench::Appearance box = watch.waitForPainted(pid_, clicked, kSettle);
        const Sample sample{Ms(box.mapped - clicked), Ms(box.lastPaint - clicked)};

        bench::TypeKey(display, XK_Return);
        watch.waitForUnmap(box.window, std::chrono::seconds(10));
        if (Identity() == before || ReadAll(folder_ / bench::save::kFileName) != passport_)
            throw std::runtime_error(std::string(name_) + ": the box came, but no new file");
        return sample;
    }

private:
    // The target's inode: each replace puts a new file in its place.
    ino_t Identity() const
    {
        struct stat st {};
        return ::stat((folder_ / bench::save::kFileName).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    const char* name_;
    fs::path folder_;
    std::string passport_;
    pid_t pid_ = 0;
    unsigned long window_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    if (!bench::OnPrivateDisplay())
        return bench::RerunOnPrivateDisplay(PASSPORT_WITH_X, argc, argv, bench::save::kScreen);

    // More runs than the start-up's: they are cheap, and the fsync of each save varies widely.
    const auto runs = static_cast<std::size_t>(argc > 1 ? std::max(5, std::atoi(argv[1])) : 41);
    const fs::path work = fs::temp_directory_path() / ("bench_save." + std::to_string(getpid()));
    // samples[run][0]: the program, [1]: the floor
    std::vector<std::array<Sample, 2>> samples(runs);
    int status = 0;
    try {
        bench::WindowWatch watch;
        bench::RequirePerson(watch.display());
        const auto started = Clock::now();
        Subject program("passport", argc > 2 ? argv[2] : PASSPORT_PROGRAM, work / "passport",
                        PASSPORT_SAMPLE);
        Subject floor("floor", PASSPORT_FLOOR, work / "floor", PASSPORT_SAMPLE);
        program.waitForWindow(watch, started);
        floor.waitForWindow(watch, started);
        const std::array<Subject*, 2> subjects{&program, &floor};
        // One save with each first, which creates nothing new but fills the caches; not counted.
        for (Subject* subject : subjects)
            subject->save(watch);
        for (std::size_t run = 0; run < runs; ++run) {
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t index = (run + k) % 2;
                samples[run][index] = subjects[index]->save(watch);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_save: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(work);
    if (status != 0)
        return status;

    std::vector<double> maps[2];
    std::vector<double> paints[2];
    std::vector<double> paintRatios;
    std::vector<double> mapRatios;
    for (const auto& run : samples) {
        for (std::size_t k = 0; k < 2; ++k) {
            maps[k].push_back(run[k].mapMs);
            paints[k].push_back(run[k].paintMs);
        }
        paintRatios.push_back(run[0].paintMs / run[1].paintMs);
        mapRatios.push_back(run[0].mapMs / run[1].mapMs);
    }
    std::printf("bench_save: %zu runs of a save with each in alternating order, clicked through "
                "XTEST on a private X server;\nbox painted: its last drawing before %lld ms "
                "without any (X DAMAGE)\n",
                runs, static_cast<long long>(kSettle.quiet.count()));
    std::printf("  %-44s %8s %16s   (medians)\n", "click to the success box", "map ms",
                "box painted ms");
    const char* names[2] = {"passport", "floor (same write, same box)"};
    for (std::size_t k = 0; k < 2; ++k) {
        std::printf("  %-44s %8.2f %16.2f\n", names[k], SpreadOf(maps[k]).median,
                    SpreadOf(paints[k]).median);
    }
    std::printf("  per-run ratios of passport to the floor %12s %6s %6s\n", "min", "median", "max");
    const Spread paint = SpreadOf(paintRatios);
    const Spread map = SpreadOf(mapRatios);
    std::printf("  %-50s %5.2f  %5.2f  %5.2f   goal at most 1.10: %s\n", "box painted", paint.min,
                paint.median, paint.max, paint.median <= 1.1 ? "met" : "MISSED");
    std::printf("  %-50s %5.2f  %5.2f  %5.2f\n", "box mapped", map.min, map.median, map.max);
    return 0;
}
