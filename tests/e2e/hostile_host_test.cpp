// What the game's host can do to it on the way: signals, a reader of its output that goes away,
// an X server that goes away, and floods of input. Every way out saves the best results.
#include "input_flood.h"
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using e2e::Point;

// Five bytes load as no results and are rewritten in place at the exit: the first four become
// zeros, the fifth stays. So the file shows whether the exit saved.
const std::string kScoresBefore("\x12\x34\x56\x78\x9A", 5);
const std::string kScoresSaved("\x00\x00\x00\x00\x9A", 5);
const char* const kLoadMessage = "Loading highscores from file 'brakon.scores'\n";
const char* const kSaveMessage = "Saving highscores to file 'brakon.scores'\n";

e2e::GameOptions optionsOn(const e2e::VirtualDisplay& display) {
    e2e::GameOptions options;
    options.display = &display;
    options.scoreFile = kScoresBefore;
    return options;
}

void expectSavedAndEnded(e2e::Game& game, int status, const std::string& err) {
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(status));
    EXPECT_EQ(game.out(), std::string(kLoadMessage) + kSaveMessage);
    EXPECT_EQ(game.err(), err);
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresSaved);
}

// ---- Signals -------------------------------------------------------------------------------

struct SignalCase {
    int number;
    const char* name;
};
void PrintTo(const SignalCase& signal, std::ostream* out) {
    *out << signal.name;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

// A termination request, an interrupt or a quit from the terminal (Ctrl-C and Ctrl-Backslash), a
// hang-up of the terminal (or of the ssh session) and the two user signals all end the game the way
// quitting does.
TEST_P(EndingSignal, EndsWithStatusZeroAndSavesTheScores) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsOn(display));

    game.startPlaying();
    ASSERT_EQ(kill(game.pid(), GetParam().number), 0);

    expectSavedAndEnded(game, 0, "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                      SignalCase{SIGHUP, "SIGHUP"}, SignalCase{SIGQUIT, "SIGQUIT"},
                      SignalCase{SIGUSR1, "SIGUSR1"}, SignalCase{SIGUSR2, "SIGUSR2"}),
    [](const auto& test) { return std::string(test.param.name); });

// `brakon | head -n 1`: the reader has gone by the time the game says it saves. The message is
// lost, the save is not.
TEST(ClosedOutput, LosesTheMessagesButNotTheSave) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options = optionsOn(display);
    options.binary = BRAKON_E2E_CLOSED_OUTPUT;
    options.args = {e2e::gameBinary()};
    e2e::Game game(options);

    game.startPlaying(); // the first line came through, and the reader is gone
    game.window().key("Escape");

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.out(), kLoadMessage);
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresSaved);
}

// ---- The X server goes away ----------------------------------------------------------------

// The test's one X server is the child of this process named Xvfb.
void stopXServer() {
    pid_t server = -1;
    for (const std::string& entry : e2e::listDirectory("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a process
        }
        const std::string stat = e2e::readFile("/proc/" + entry + "/stat");
        const std::size_t nameEnd = stat.rfind(')');
        if (stat.rfind(entry + " (Xvfb)", 0) == 0 && nameEnd != std::string::npos &&
            std::atoi(stat.c_str() + nameEnd + 4) == getpid()) {
            server = std::atoi(entry.c_str());
        }
    }
    ASSERT_GT(server, 0) << "the test's X server is not running";
    ASSERT_EQ(kill(server, SIGTERM), 0);
}

const char* const kDisplayLost = "Lost the connection to the X server\n";

TEST(DisplayLoss, DuringPlayEndsWithStatusOneAndSavesTheScores) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsOn(display));

    game.startPlaying();
    stopXServer();

    expectSavedAndEnded(game, 1, kDisplayLost);
}

// The panel waits in SDL for the player's choice; what ends the game during play ends that wait
// the same way.
enum class Interruption { HangUp, XServerGone };

class GameOverPanel : public ::testing::TestWithParam<Interruption> {};

TEST_P(GameOverPanel, InterruptedEndsTheGameAndSavesTheScores) {
    E2E_NEEDS(e2e::fastClockAvailable(), "libfaketime is not installed");
    e2e::VirtualDisplay display;
    e2e::GameOptions options = optionsOn(display);
    options.fastClock = true;
    e2e::Game game(options);

    game.startPlaying();
    e2e::parkMouse(game);
    ASSERT_TRUE(e2e::waitForGameOver(game, display, e2e::kRoundEndDeadline).valid());
    if (GetParam() == Interruption::HangUp) {
        ASSERT_EQ(kill(game.pid(), SIGHUP), 0);
        expectSavedAndEnded(game, 0, "");
    } else {
        stopXServer();
        expectSavedAndEnded(game, 1, kDisplayLost);
    }
}

INSTANTIATE_TEST_SUITE_P(Interruptions, GameOverPanel,
                         ::testing::Values(Interruption::HangUp, Interruption::XServerGone),
                         [](const auto& test) {
                             return test.param == Interruption::HangUp ? "SIGHUP" : "XServerGone";
                         });

// ---- Floods of input -----------------------------------------------------------------------

struct FloodCase {
    e2e::Flood flood;
    e2e::QuitWay quit;
};
std::string nameOf(const FloodCase& c) {
    return std::string(e2e::nameOf(c.flood)) + "Then" + e2e::nameOf(c.quit);
}
void PrintTo(const FloodCase& c, std::ostream* out) {
    *out << nameOf(c);
}

class InputFlood : public ::testing::TestWithParam<FloodCase> {};

// The quit comes right behind the flood and must not be lost in it.
TEST_P(InputFlood, AQuitRightAfterItStillEndsTheGameAndSaves) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsOn(display));
    game.startPlaying();

    ASSERT_TRUE(e2e::flood(game, display, GetParam().flood));
    ASSERT_TRUE(e2e::askToQuit(game, GetParam().quit));

    expectSavedAndEnded(game, 0, "");
}

INSTANTIATE_TEST_SUITE_P(Floods, InputFlood,
                         ::testing::Values(FloodCase{e2e::Flood::Clicks, e2e::QuitWay::Escape},
                                           FloodCase{e2e::Flood::Clicks, e2e::QuitWay::CloseWindow},
                                           FloodCase{e2e::Flood::Clicks, e2e::QuitWay::Terminate},
                                           FloodCase{e2e::Flood::Motion, e2e::QuitWay::Escape},
                                           FloodCase{e2e::Flood::Motion, e2e::QuitWay::CloseWindow},
                                           FloodCase{e2e::Flood::Motion, e2e::QuitWay::Terminate}),
                         [](const auto& test) { return nameOf(test.param); });

// The game's cursor follows the mouse by its state, not by motion events: after a flood of them
// it is drawn where the mouse is. The crosshair (21x21 at (129, 100) in the atlas) is centred
// on the mouse; above row 250 no grenade can be thrown, so it is the crosshair.
constexpr e2e::Rect kCrosshair{129, 100, 21, 21};
constexpr Point kMouse{150, 200};
constexpr double kSpriteShare = 0.9;

TEST(InputFlood, LeavesTheCursorFollowingTheMouse) {
    e2e::VirtualDisplay display;
    e2e::Game game(optionsOn(display));
    game.startPlaying();

    ASSERT_TRUE(e2e::flood(game, display, e2e::Flood::Motion));
    game.window().moveMouse(kMouse.x, kMouse.y);
    // A shot shows the frame drawn before its key came, which may have come with the move: the
    // second one shows a frame drawn after it.
    e2e::screenshotOfPlay(game);
    const e2e::Pixels picture = e2e::screenshotPixels(game);
    game.window().key("Escape");

    ASSERT_TRUE(picture.valid());
    EXPECT_GE(e2e::spriteMatch(picture, kCrosshair, {kMouse.x - 10, kMouse.y - 10}), kSpriteShare);
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadMessage) + kSaveMessage);
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresSaved);
}

} // namespace
