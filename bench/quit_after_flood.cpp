// How fast a quit ends the game right behind a flood of input, on each SDL build at hand: the
// real game in its own virtual X server, flooded with 7600 clicks or 200000 mouse moves (far
// beyond what SDL's event queue holds), then asked to quit by Escape, by closing the window or
// by SIGTERM. Prints, per case, the time from the end of the flood to the end of the process
// (median and worst of a few runs), and the game's resident memory before and two seconds after
// each flood.
//
//     build/bench/quit_after_flood [RUNS [GAME]]
//
// GAME is another build of the game to time instead of the build tree's, for a comparison.
// A figure for a person to read on a machine shared with others, so no test judges it.
#include "harness.h"
#include "input_flood.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const e2e::Deadline kExitDeadline{60000};
constexpr std::chrono::seconds kSettle{2};

long residentKb(pid_t pid) {
    const std::string status = e2e::readFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

std::string gameBinary = e2e::gameBinary();

e2e::GameOptions optionsFor(e2e::Sdl sdl, const e2e::VirtualDisplay& display) {
    e2e::GameOptions options;
    options.binary = gameBinary;
    options.display = &display;
    options.sdl = sdl;
    return options;
}

// Milliseconds from the end of the flood to the end of the game; negative when it did not end
// with status 0 in time.
double quitMs(e2e::Sdl sdl, e2e::Flood kind, e2e::QuitWay way) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsFor(sdl, display));
    game.startPlaying();
    if (!e2e::flood(game, display, kind)) {
        return -1;
    }
    const auto flooded = Clock::now();
    e2e::askToQuit(game, way);
    if (game.waitForExit(kExitDeadline) != e2e::ExitStatus::exited(0)) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - flooded).count();
}

void reportMemory(e2e::Sdl sdl, e2e::Flood kind) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsFor(sdl, display));
    game.startPlaying();
    const long before = residentKb(game.pid());
    e2e::flood(game, display, kind);
    std::this_thread::sleep_for(kSettle);
    const long after = residentKb(game.pid());
    game.window().key("Escape");
    game.waitForExit(kExitDeadline);
    std::printf("  %-13s resident memory %ld kB before, %ld kB 2 s after\n", e2e::nameOf(kind),
                before, after);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as soon as it is measured
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (argc > 2) {
        gameBinary = argv[2];
    }
    // The SDL the game loads, and sdl12-compat preloaded where that is another library.
    std::vector<e2e::Sdl> builds{e2e::defaultSdl()};
    if (e2e::defaultSdl() != e2e::Sdl::Compat && e2e::sdlAvailable(e2e::Sdl::Compat)) {
        builds.push_back(e2e::Sdl::Compat);
    }
    for (e2e::Sdl sdl : builds) {
        std::printf("%s SDL: ms from the end of the flood to the end of the game, median and "
                    "worst of %d\n",
                    e2e::nameOf(sdl), runs);
        for (e2e::Flood kind : {e2e::Flood::Nothing, e2e::Flood::Clicks, e2e::Flood::Motion}) {
            for (e2e::QuitWay way :
                 {e2e::QuitWay::Escape, e2e::QuitWay::CloseWindow, e2e::QuitWay::Terminate}) {
                std::vector<double> times;
                bool lost = false;
                for (int run = 0; run < runs; ++run) {
                    const double ms = quitMs(sdl, kind, way);
                    lost = lost || ms < 0;
                    times.push_back(ms < 0 ? static_cast<double>(kExitDeadline.count()) : ms);
                }
                std::sort(times.begin(), times.end());
                std::printf("  %-13s then %-13s %8.0f %8.0f%s\n", e2e::nameOf(kind),
                            e2e::nameOf(way), times[times.size() / 2], times.back(),
                            lost ? "  (a run did not end)" : "");
            }
        }
        for (e2e::Flood kind : {e2e::Flood::Clicks, e2e::Flood::Motion}) {
            reportMemory(sdl, kind);
        }
    }
    return 0;
}
