// The game's result on its way out: with standard streams closed, after a crash, with nothing
// to show the game on, and with two games sharing one score file, where a game that ends later must
// never replace a better record that the other stored meanwhile.
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace screen = e2e::screen;

// Five bytes load as no results and are rewritten in place at the exit: the first four become
// zeros, the fifth stays. So the file shows whether the exit saved.
const std::string kScoresBefore("\x12\x34\x56\x78\x9A", 5);
const std::string kScoresSaved("\x00\x00\x00\x00\x9A", 5);
const std::string kNoResults(4, '\0');

// ---- Closed standard descriptors -------------------------------------------------------------

enum class Ending { Escape, Terminate };

struct ClosedCase {
    const char* closed; // the descriptors closed, as brakon_e2e_closed_descriptors takes them
    const char* name;
    Ending ending;
};
void PrintTo(const ClosedCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {};

// `brakon >&-`, `brakon >&- 2>&-`, `brakon <&- >&- 2>&-`: whatever the game or its libraries open
// (the X connection, the score file) never becomes a standard stream, so the messages go nowhere
// and the game plays, quits and saves as ever.
TEST_P(ClosedDescriptors, TheGamePlaysAndSaves) {
    const ClosedCase& c = GetParam();
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    options.scoreFile = kScoresBefore;
    options.binary = BRAKON_E2E_CLOSED_DESCRIPTORS;
    options.args = {c.closed, e2e::gameBinary()};
    e2e::Game game(options);

    game.start();
    game.window();
    if (c.ending == Ending::Escape) {
        game.window().key("Escape");
    } else {
        ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    }

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresSaved);
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedDescriptors,
                         ::testing::Values(ClosedCase{"1", "OutputEscape", Ending::Escape},
                                           ClosedCase{"1", "OutputTerminate", Ending::Terminate},
                                           ClosedCase{"12", "OutputAndErrorEscape", Ending::Escape},
                                           ClosedCase{"012", "AllThreeEscape", Ending::Escape},
                                           ClosedCase{"012", "AllThreeTerminate",
                                                      Ending::Terminate}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- A crash -------------------------------------------------------------------------------

// A crash ends the game at once: nothing that might hang (SDL's shutdown talks to the X server)
// runs in its handler, and a game in an unknown state writes no results.
TEST(Crash, EndsTheGameAtOnceAndLeavesTheScoresAlone) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    options.scoreFile = kScoresBefore;
    e2e::Game game(options);

    game.startPlaying();
    ASSERT_EQ(kill(game.pid(), SIGSEGV), 0);

    const e2e::ExitStatus status = game.waitForExit();
    EXPECT_EQ(status.kind, e2e::ExitStatus::Kind::Signalled) << status;
    EXPECT_EQ(status.value, SIGSEGV) << status;
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresBefore);
}

// ---- No display at all ----------------------------------------------------------------------

// A directory of the session's own, private to its user, gone at the end of the test.
struct RuntimeDir {
    const std::string path =
        fs::temp_directory_path() / ("brakon-runtime-" + std::to_string(getpid()));
    RuntimeDir() {
        fs::create_directory(path);
        fs::permissions(path, fs::perms::owner_all);
    }
    ~RuntimeDir() { fs::remove_all(path); }
};

// With no X server and no driver named, SDL falls back on what it finds. A driver that shows the
// player nothing (sdl12-compat's "offscreen") would leave an invisible game running until it is
// killed: the game ends at once with its video error instead, having touched no file. The
// classic SDL's text-mode driver does show the game, as coloured characters on the terminal, so
// there the game plays, and ends through its save.
TEST(NoDisplay, OnlyADriverThatShowsTheGameIsPlayedOn) {
    e2e::GameOptions options;
    options.display = nullptr;
    options.videoDriver = "";
    options.scoreFile = kScoresBefore;
    // A player's session has a runtime directory, where a Wayland client looks for a display.
    const std::string runtimeDir =
        fs::temp_directory_path() / ("brakon-runtime-" + std::to_string(getpid()));
    fs::create_directory(runtimeDir);
    fs::permissions(runtimeDir, fs::perms::owner_all);
    options.extraEnv = {"TERM=xterm", "XDG_RUNTIME_DIR=" + runtimeDir};
    e2e::Game game(options);

    game.start();
    if (options.sdl == e2e::Sdl::Compat) {
        EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(1));
        EXPECT_EQ(game.err(), "Unable to set video mode: No display to show the game on\n");
        EXPECT_EQ(game.readFile("brakon.scores"), kScoresBefore);
        return;
    }
    ASSERT_TRUE(game.waitForOutput(e2e::Stream::Out, "Loading highscores from file"));
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.readFile("brakon.scores"), kScoresSaved);
}

// ---- Two games at once -----------------------------------------------------------------------

// Which of the two games ends first: the one that scored, the one that did not, or both at the
// same moment.
enum class Order { ScorerFirst, ScorerLast, Together };

const char* nameOf(Order order) {
    switch (order) {
    case Order::ScorerFirst:
        return "ScorerEndsFirst";
    case Order::ScorerLast:
        return "ScorerEndsLast";
    case Order::Together:
        return "BothEndTogether";
    }
    return "?";
}
void PrintTo(Order order, std::ostream* out) {
    *out << nameOf(order);
}

class TwoGames : public ::testing::TestWithParam<Order> {};

// Two games share one score file (the second one's is a link to the first one's). The idle game
// starts first and loads no results; the other plays a round with kills, and on its panel the
// two end in the order of the case. Whatever the order, the stored record is the scorer's game:
// the idle game's end folds its own empty game into what the file holds by then.
TEST_P(TwoGames, TheBetterGameStaysStoredWhicheverEndsFirst) {
    E2E_NEEDS(e2e::fastClockAvailable(), "libfaketime is not installed");
    e2e::VirtualDisplay idleDisplay;
    e2e::GameOptions idleOptions;
    idleOptions.display = &idleDisplay;
    idleOptions.scoreFile = std::nullopt;
    e2e::Game idle(idleOptions);

    e2e::VirtualDisplay scorerDisplay;
    e2e::GameOptions scorerOptions;
    scorerOptions.display = &scorerDisplay;
    scorerOptions.scoreFile = kNoResults;
    scorerOptions.fastClock = true;
    e2e::Game scorer(scorerOptions);
    fs::create_symlink(scorer.path("brakon.scores"), idle.path("brakon.scores"));

    idle.startPlaying();
    scorer.startPlaying();
    e2e::parkMouse(scorer);
    const e2e::Pixels over = e2e::gameOverAfterKills(scorer, scorerDisplay);
    ASSERT_TRUE(over.valid());
    const int kills = e2e::counterValue(e2e::readCounter(over, screen::kills));
    const int points = e2e::counterValue(e2e::readCounter(over, screen::points));
    ASSERT_GT(points, 0);

    switch (GetParam()) {
    case Order::ScorerFirst:
        scorer.window().key("Escape");
        EXPECT_EQ(scorer.waitForExit(), e2e::ExitStatus::exited(0));
        idle.window().key("Escape");
        break;
    case Order::ScorerLast:
        idle.window().key("Escape");
        EXPECT_EQ(idle.waitForExit(), e2e::ExitStatus::exited(0));
        scorer.window().key("Escape");
        break;
    case Order::Together:
        ASSERT_EQ(kill(idle.pid(), SIGTERM), 0);
        ASSERT_EQ(kill(scorer.pid(), SIGTERM), 0);
        break;
    }
    EXPECT_EQ(idle.waitForExit(e2e::kRoundEndDeadline), e2e::ExitStatus::exited(0));
    EXPECT_EQ(scorer.waitForExit(e2e::kRoundEndDeadline), e2e::ExitStatus::exited(0));
    EXPECT_EQ(idle.err(), "");
    EXPECT_EQ(scorer.err(), "");
    EXPECT_EQ(scorer.readFile("brakon.scores"), e2e::scoreBytes(kills, points));
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoGames,
                         ::testing::Values(Order::ScorerFirst, Order::ScorerLast, Order::Together),
                         [](const auto& test) { return std::string(nameOf(test.param)); });

} // namespace
