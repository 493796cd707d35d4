// The harness itself, on small stand-in programs instead of the game: the gameplay tests lean on
// its process handling, its fast clock and its BMP checks.
#include "harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>

namespace {

e2e::GameOptions shellScript(const std::string& script) {
    e2e::GameOptions options;
    options.binary = "/bin/sh";
    options.args = {"-c", script};
    options.scoreFile.reset();
    return options;
}

TEST(Harness, RunsInAFreshDirectoryWithCapturedStreams) {
    e2e::Game game(shellScript("pwd; echo oops >&2; ls; read line || echo no-input; exit 3"));
    game.writeFile("prepared", "x");

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(3));
    EXPECT_EQ(game.out(), game.cwd() + "\nprepared\nno-input\n");
    EXPECT_EQ(game.err(), "oops\n");
}

// Whether the process is gone; a zombie waiting for its new parent counts as gone.
bool processGone(const std::string& pid) {
    const std::string stat = e2e::readFile("/proc/" + pid + "/stat");
    const size_t end = stat.rfind(')');
    return stat.empty() || (end != std::string::npos && stat.compare(end, 3, ") Z") == 0);
}

TEST(Harness, RemovesItsDirectoryAndEndsTheProcessGroup) {
    std::string cwd;
    std::string grandchild;
    {
        // A child of the program that outlives it would keep running after the test.
        e2e::Game game(shellScript("sleep 600 & echo $!; sleep 600"));
        cwd = game.cwd();
        game.start();
        ASSERT_TRUE(game.waitForOutput(e2e::Stream::Out, "\n"));
        grandchild = game.out().substr(0, game.out().find('\n'));
        EXPECT_TRUE(game.running());
    }
    EXPECT_FALSE(e2e::fileExists(cwd));
    for (int wait = 0; wait < 100 && !processGone(grandchild); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(processGone(grandchild)) << "process " << grandchild << " still runs";
}

// A player's program finds a home it may write into, its cache below it, outside the working
// directory; also when it runs as another user (see Game::makeWorkingDirectoryReadOnly).
TEST(Harness, GivesTheProgramAHomeOfItsOwn) {
    for (const bool otherUser : {false, true}) {
        SCOPED_TRACE(otherUser ? "with a read-only working directory" : "as the test's user");
        e2e::Game game(
            shellScript("mkdir -p \"$XDG_CACHE_HOME/fonts\" && touch \"$HOME/notes\" && "
                        "echo \"$HOME\" && echo \"$XDG_CACHE_HOME\" && ls -A \"$HOME\""));
        if (otherUser) {
            game.makeWorkingDirectoryReadOnly();
        }

        game.start();

        EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
        EXPECT_EQ(game.err(), "");
        const std::string out = game.out();
        const std::string home = out.substr(0, out.find('\n'));
        EXPECT_EQ(out, home + "\n" + home + "/.cache\n.cache\nnotes\n");
        EXPECT_EQ(home.rfind(game.cwd(), 0), std::string::npos) << home;
        EXPECT_TRUE(e2e::listDirectory(game.cwd()).empty());
    }
}

TEST(Harness, ReportsADeathBySignal) {
    e2e::Game game(shellScript("kill -SEGV $$"));

    game.start();

    EXPECT_EQ(game.waitForExit(), (e2e::ExitStatus{e2e::ExitStatus::Kind::Signalled, 11}));
}

TEST(Harness, StillRunningAtTheDeadline) {
    e2e::Game game(shellScript("sleep 600"));

    game.start();

    EXPECT_EQ(game.waitForExit(e2e::Deadline{50}), e2e::ExitStatus{});
}

// The fast clock runs SDL's clock kFastClockSpeed times as fast and shortens SDL's waits as
// much, in a program of the build's own architecture (under the emulator of a cross build too).
// The probe's SDL readings come outside its system readings, so on the fast clock SDL's span is
// that many times the system's or more (less one millisecond of rounding at each reading),
// however slowly the machine runs; on the real clock both spans are at least the two seconds the
// probe waits for.
TEST(Harness, FastClockRunsAsManyTimesAsFastAsItSays) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast clock" : "real clock");
        e2e::GameOptions options;
        options.binary = BRAKON_E2E_CLOCK_PROBE;
        options.fastClock = fast;
        e2e::Game game(options);

        game.start();

        ASSERT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0)) << game.err();
        long sdlMs = 0, systemMs = 0;
        std::istringstream(game.out()) >> sdlMs >> systemMs;
        EXPECT_GE(sdlMs, 2000) << game.out();
        if (fast) {
            EXPECT_GE(sdlMs + 2 * e2e::kFastClockSpeed, e2e::kFastClockSpeed * systemMs)
                << game.out();
        } else {
            EXPECT_GE(systemMs, 2000) << game.out();
        }
    }
}

// However long a test asks to wait, its waits end within its budget, so that CTest's deadline
// (the budget and the clean-up after it) never cuts the harness short.
TEST(Harness, NoWaitOutlastsTheTestsBudget) {
    const auto end = e2e::endOfWait(std::chrono::hours(1));
    EXPECT_LE(end, e2e::Clock::now() + e2e::kTestDeadline);
    EXPECT_GT(end, e2e::Clock::now() + e2e::kTestDeadline - std::chrono::minutes(1));
    EXPECT_FALSE(e2e::outOfTestTime());
}

TEST(Harness, ReadsBmpHeaders) {
    e2e::Game game(shellScript("true"));
    // 14 + 40 bytes of headers and one 24-bit pixel padded to four bytes: 58 bytes.
    std::string bmp(58, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[2] = 58;
    bmp[18] = 1;  // width
    bmp[22] = 1;  // height
    bmp[28] = 24; // bits per pixel
    game.writeFile("complete.bmp", bmp);
    game.writeFile("truncated.bmp", bmp.substr(0, 56));

    const e2e::BmpHeader complete = e2e::readBmpHeader(game.path("complete.bmp"));
    EXPECT_TRUE(complete.complete);
    EXPECT_EQ(complete.width, 1);
    EXPECT_EQ(complete.height, 1);
    EXPECT_EQ(complete.bitsPerPixel, 24);
    EXPECT_FALSE(e2e::readBmpHeader(game.path("truncated.bmp")).complete);
    EXPECT_FALSE(e2e::readBmpHeader(game.path("missing.bmp")).complete);
}

TEST(Harness, ComparesColoursWithinTheSixteenBitLoss) {
    EXPECT_TRUE(e2e::nearColour({255, 0, 128}, {248, 4, 120}));
    EXPECT_FALSE(e2e::nearColour({255, 0, 128}, {255, 0, 119}));
}

// The 16-bit colours of the game as the two SDL builds widen them to 8 bits per channel: the
// classic SDL shifts the bits up (31 becomes 248), sdl12-compat fills the low bits as well
// (31 becomes 255). Both count as the same colour.
TEST(Harness, ColourToleranceCoversBothSdlBuilds) {
    for (int five = 0; five < 32; ++five) {
        const int shifted = five << 3;
        const int filled = five << 3 | five >> 2;
        EXPECT_TRUE(e2e::nearColour({shifted, 0, 0}, {filled, 0, 0})) << five;
    }
    for (int six = 0; six < 64; ++six) {
        const int shifted = six << 2;
        const int filled = six << 2 | six >> 4;
        EXPECT_TRUE(e2e::nearColour({0, shifted, 0}, {0, filled, 0})) << six;
    }
}

// The distinct files of the libraries mapped into a process whose names start with `prefix`.
std::set<std::string> mappedLibraries(pid_t pid, const std::string& prefix) {
    std::set<std::string> found;
    std::istringstream maps(e2e::readFile("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const size_t start = line.find('/');
        if (start == std::string::npos) {
            continue;
        }
        const std::filesystem::path file = line.substr(start);
        if (file.filename().string().rfind(prefix, 0) == 0) {
            found.insert(file.string());
        }
    }
    return found;
}

// The game runs on the SDL build this test process runs it on, and only on that one: its
// process maps exactly one libSDL-1.2, the very file that the build found the game to load (by
// default, or preloaded), with SDL2 under it when that is sdl12-compat. The fast clock's library
// is preloaded as well and must not push the SDL one out.
TEST(Harness, RunsTheGameOnTheChosenSdl) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    options.fastClock = true;
    e2e::Game game(options);

    game.startPlaying();
    const std::set<std::string> sdl12 = mappedLibraries(game.pid(), "libSDL-1.2.so");
    const std::set<std::string> sdl2 = mappedLibraries(game.pid(), "libSDL2-2.0.so");
    const std::set<std::string> fastClock = mappedLibraries(game.pid(), "libbrakon_fast_clock");
    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));

    EXPECT_EQ(fastClock.size(), 1u) << ::testing::PrintToString(fastClock);
    ASSERT_EQ(sdl12.size(), 1u) << ::testing::PrintToString(sdl12);
    EXPECT_EQ(*sdl12.begin(), std::filesystem::canonical(e2e::sdlLibrary(e2e::sdl())).string())
        << "the build found another library; configure it again";
    if (e2e::sdl() == e2e::Sdl::Compat) {
        EXPECT_EQ(sdl2.size(), 1u) << ::testing::PrintToString(sdl2);
    }
}

TEST(Harness, VirtualDisplaysAreSeparate) {
    e2e::VirtualDisplay first;
    e2e::VirtualDisplay second;
    EXPECT_NE(first.name(), second.name());
    e2e::GameOptions options = shellScript("xdotool getdisplaygeometry");
    options.display = &second;
    e2e::Game game(options);

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.out(), "800 600\n");
}

// The stand-in's first line: from then on it takes input.
const char* const kEchoReady = "ready\n";

// The stand-in window reports each press and release with the button and the window
// coordinates, the way SDL hands them to the game.
class WindowInput : public ::testing::Test {
  protected:
    WindowInput() {
        options_.binary = BRAKON_E2E_INPUT_ECHO;
        options_.display = &display_;
        options_.scoreFile.reset();
    }

    e2e::VirtualDisplay display_;
    e2e::GameOptions options_;
};

TEST_F(WindowInput, ReachesTheWindowAtWindowCoordinates) {
    e2e::Game echo(options_);
    echo.start();
    ASSERT_TRUE(echo.waitForOutput(e2e::Stream::Out, kEchoReady));

    EXPECT_TRUE(echo.window().click(100, 50));
    EXPECT_TRUE(echo.window().press(300, 200, 3));
    EXPECT_TRUE(echo.window().release(639, 479, 3));
    EXPECT_TRUE(echo.window().key("F10"));
    EXPECT_TRUE(echo.window().close());

    EXPECT_EQ(echo.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(echo.out(), std::string(kEchoReady) + "down 1 100 50\n"
                                                    "up 1 100 50\n"
                                                    "down 3 300 200\n"
                                                    "up 3 639 479\n"
                                                    "key 291\n"
                                                    "quit\n");
}

// The screen as the X server holds it: the stand-in's bands where its window lies (wherever
// the SDL build puts it), whether the screen keeps 24 or 16 bits a pixel; its PNG picture holds
// exactly what the screen showed.
class ScreenReading : public ::testing::TestWithParam<const char*> {};

// Whether the screen shows the stand-in's bands with the window's top-left corner at (left, top).
bool showsBands(const e2e::Image& screen, int left, int top) {
    const e2e::Rgb bands[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int band = 0; band < 5; ++band) {
        for (const int y : {0, 240, 479}) {
            for (const int x : {0, 64, 127}) {
                if (!e2e::nearColour(screen.at(left + band * 128 + x, top + y), bands[band])) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool showsBandsSomewhere(const e2e::Image& screen) {
    for (int top = 0; top + 480 <= screen.height(); ++top) {
        for (int left = 0; left + 640 <= screen.width(); ++left) {
            if (showsBands(screen, left, top)) {
                return true;
            }
        }
    }
    return false;
}

TEST_P(ScreenReading, SeesTheWindowsColoursAndSavesThemAsPng) {
    e2e::VirtualDisplay display(GetParam());
    e2e::GameOptions options;
    options.binary = BRAKON_E2E_INPUT_ECHO;
    options.display = &display;
    options.scoreFile.reset();
    e2e::Game echo(options);
    echo.start();
    ASSERT_TRUE(echo.waitForOutput(e2e::Stream::Out, kEchoReady));

    // The window's first picture may take a while to reach the server (a slow machine, SDL 2
    // starting its renderer under an emulator).
    e2e::Image screen;
    for (const auto end = e2e::endOfWait(e2e::kDefaultDeadline);;) {
        screen = display.screenImage();
        ASSERT_TRUE(screen.valid());
        ASSERT_EQ(screen.width(), 800);
        ASSERT_EQ(screen.height(), 600);
        if (showsBandsSomewhere(screen) || e2e::Clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(e2e::kWindowPollInterval);
    }
    EXPECT_TRUE(showsBandsSomewhere(screen)) << "at (400, 300): " << screen.at(400, 300);

    ASSERT_TRUE(display.capture(echo.path("screen.png")));
    const e2e::Image saved = e2e::Image::load(echo.path("screen.png"));
    ASSERT_TRUE(saved.valid());
    EXPECT_EQ(saved.width(), 800);
    EXPECT_EQ(saved.height(), 600);
    EXPECT_EQ(saved.shareMatching(screen, 800, 600, 0), 1.0);
    echo.window().close();
    EXPECT_EQ(echo.waitForExit(), e2e::ExitStatus::exited(0));
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenReading, ::testing::Values("800x600x24", "800x600x16"),
                         [](const auto& test) {
                             const std::string screen = test.param;
                             return "Bits" + screen.substr(screen.rfind('x') + 1);
                         });

// A program held back (a busy machine does that) reads the keys sent meanwhile all at once; two
// presses of the same key are still two, not one held down and repeated by the keyboard.
TEST_F(WindowInput, KeysSentWhileTheProgramIsHeldBackAreEachDelivered) {
    e2e::Game echo(options_);
    echo.start();
    ASSERT_TRUE(echo.waitForOutput(e2e::Stream::Out, kEchoReady));

    ASSERT_EQ(kill(echo.pid(), SIGSTOP), 0);
    EXPECT_TRUE(echo.window().key("F10"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(echo.window().key("F10"));
    ASSERT_EQ(kill(echo.pid(), SIGCONT), 0);
    EXPECT_TRUE(echo.waitForOutput(e2e::Stream::Out, "key 291\n", 2));
    EXPECT_TRUE(echo.window().close());

    EXPECT_EQ(echo.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(echo.out(), std::string(kEchoReady) + "key 291\nkey 291\nquit\n");
}

TEST_F(WindowInput, ActionsOnAClosedWindowReportItGone) {
    e2e::Game echo(options_);
    echo.start();
    ASSERT_TRUE(echo.waitForOutput(e2e::Stream::Out, kEchoReady));
    echo.window().close();
    ASSERT_EQ(echo.waitForExit(), e2e::ExitStatus::exited(0));

    EXPECT_FALSE(echo.window().key("a"));
    EXPECT_FALSE(echo.window().click(1, 1));
    EXPECT_FALSE(echo.window().close());
}

} // namespace
