// How fast a quit ends the game right behind a flood of input, on each SDL build at hand: the
// real game in its own virtual X server, flooded with clicks or mouse motion far beyond what
// SDL's event queue holds, then asked to quit by Escape, by closing the window or by SIGTERM.
// Prints, per case, the time from the end of the flood to the end of the process (median and
// worst of a few runs) and the game's resident memory before and two seconds after the flood.
//
//     build/bench/quit_after_flood [RUNS [GAME]]
//
// GAME is another build of the game to time instead of the build tree's, for a comparison.
// A figure for a person to read on a machine shared with others, so no test judges it.
#include "harness.h"
#include "input_flood.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Flood { None, Clicks, Motion };
enum class Quit { Escape, CloseWindow, Terminate };

constexpr int kClicks = 7600;
constexpr int kMoves = 200000;
constexpr int kSkyX = 600, kSkyY = 150; // a shot there only sounds
const e2e::Deadline kExitDeadline{60000};
constexpr std::chrono::seconds kSettle{2};

const char* nameOf(Flood flood) {
    return flood == Flood::None     ? "no flood"
           : flood == Flood::Clicks ? "7600 clicks"
                                    : "200000 moves";
}
const char* nameOf(Quit quit) {
    return quit == Quit::Escape ? "Escape" : quit == Quit::CloseWindow ? "window close" : "SIGTERM";
}

long residentKb(pid_t pid) {
    const std::string status = e2e::readFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

bool flood(e2e::Game& game, const e2e::VirtualDisplay& display, Flood kind) {
    const unsigned long window = game.window().id();
    switch (kind) {
    case Flood::None:
        return true;
    case Flood::Clicks:
        return e2e::flood::clicks(display.name(), window, kClicks, kSkyX, kSkyY);
    case Flood::Motion:
        return e2e::flood::motion(display.name(), window, kMoves);
    }
    return false;
}

void quit(e2e::Game& game, Quit way) {
    switch (way) {
    case Quit::Escape:
        game.window().key("Escape");
        break;
    case Quit::CloseWindow:
        game.window().close();
        break;
    case Quit::Terminate:
        kill(game.pid(), SIGTERM);
        break;
    }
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
double quitMs(e2e::Sdl sdl, Flood kind, Quit way) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsFor(sdl, display));
    game.startPlaying();
    if (!flood(game, display, kind)) {
        return -1;
    }
    const auto flooded = Clock::now();
    quit(game, way);
    if (game.waitForExit(kExitDeadline) != e2e::ExitStatus::exited(0)) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - flooded).count();
}

void reportMemory(e2e::Sdl sdl, Flood kind) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsFor(sdl, display));
    game.startPlaying();
    const long before = residentKb(game.pid());
    flood(game, display, kind);
    std::this_thread::sleep_for(kSettle);
    const long after = residentKb(game.pid());
    game.window().key("Escape");
    game.waitForExit(kExitDeadline);
    std::printf("  %-13s resident memory %ld kB before, %ld kB 2 s after\n", nameOf(kind), before,
                after);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as soon as it is measured
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (argc > 2) {
        gameBinary = argv[2];
    }
    std::vector<e2e::Sdl> builds{e2e::Sdl::Classic};
    if (e2e::fileExists(e2e::sdl12CompatLibrary())) {
        builds.push_back(e2e::Sdl::Compat);
    }
    for (e2e::Sdl sdl : builds) {
        std::printf("%s SDL: ms from the end of the flood to the end of the game, median and "
                    "worst of %d\n",
                    e2e::nameOf(sdl), runs);
        for (Flood kind : {Flood::None, Flood::Clicks, Flood::Motion}) {
            for (Quit way : {Quit::Escape, Quit::CloseWindow, Quit::Terminate}) {
                std::vector<double> times;
                bool lost = false;
                for (int run = 0; run < runs; ++run) {
                    const double ms = quitMs(sdl, kind, way);
                    lost = lost || ms < 0;
                    times.push_back(ms < 0 ? static_cast<double>(kExitDeadline.count()) : ms);
                }
                std::sort(times.begin(), times.end());
                std::printf("  %-13s then %-13s %8.0f %8.0f%s\n", nameOf(kind), nameOf(way),
                            times[times.size() / 2], times.back(),
                            lost ? "  (a run did not end)" : "");
            }
        }
        for (Flood kind : {Flood::Clicks, Flood::Motion}) {
            reportMemory(sdl, kind);
        }
    }
    return 0;
}
