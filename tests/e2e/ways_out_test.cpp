// Every way out of the game, in one table: how the game is run and brought to the moment of its
// end, how it is ended, and what it leaves behind (exit status, both output streams, the score
// file). Quitting in play and on the game-over panel, signals, a crash, streams that are closed
// or whose reader goes away, an X server that goes away, floods of input before the quit,
// failures of the display and of a new game; and two games sharing one score file, where a game
// that ends later must never replace a better record that the other stored meanwhile.
#include "input_flood.h"
#include "screen_reading.h"
#include "support/emulator.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace screen = e2e::screen;
using e2e::Point;

const std::string kNoResults(4, '\0');
// Best results 12 kills and 1200 points, more than a round without a single shot can reach.
const std::string kStoredScores("\x00\x0C\x04\xB0", 4);
const std::string kDisplayLost = "Lost the connection to the X server\n";
// Inside the new-game button, clear of its edges; the quit box takes its bottom-right corner.
constexpr Point kNewGame{300, 315};
constexpr Point kQuitBottomRightCorner{356, 365};

// How the game is started.
enum class Launch {
    Plain,          // on its own X server
    OutputClosed,   // `brakon >&-`
    OutputAndError, // `brakon >&- 2>&-`
    AllThreeClosed, // `brakon <&- >&- 2>&-`
    ReaderGone,     // `brakon | head -n 1`: the reader goes after the first line
    NoDisplay,      // no X server, no driver named, and a session's runtime directory
    EightBitScreen, // an X server with only 8 bits per pixel
    OwnData,        // the game that reads its data from "data/" below its working directory
};

// Where the game is when it is ended.
enum class Moment {
    Started,                // the process is running; nothing is waited for
    Window,                 // its window is up
    Playing,                // the window is up and the start-up is done
    ClicksFlooded,          // playing, then a flood of clicks
    MotionFlooded,          // playing, then a flood of mouse motion
    Panel,                  // the round has ended by itself and the panel waits
    PanelAfterKills,        // the same after a round with kills: the game played beats the record
    PanelWithoutBackground, // the panel, with the playfield picture taken away during play
};

// How it is ended.
enum class End {
    Escape,
    CloseWindow,
    QuitButton,
    NewGame,     // the panel's new-game button
    Signal,      // the row's signal, sent to the game
    XServerGone, // its X server is stopped
    ByItself,    // the game ends on its own
};

// What the score file holds afterwards.
enum class Record {
    Saved,     // kScoresSaved: the exit saved
    Untouched, // the bytes it started with, not even rewritten
    Kept,      // the bytes it started with, rewritten by the save
    Played,    // the counters the panel's last frame shows: the game played is the new best
};

struct WayOut {
    const char* name;
    Launch launch;
    Moment moment;
    End end;
    int signal; // for End::Signal
    e2e::ExitStatus status;
    std::optional<std::string> out; // not looked at where the display's driver writes there
    std::optional<std::string> err;
    Record record;
    std::string scoresBefore = e2e::kScoresBefore;
};
void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

const e2e::ExitStatus kStatusZero = e2e::ExitStatus::exited(0);
const e2e::ExitStatus kStatusOne = e2e::ExitStatus::exited(1);
// Every way out that both SDL builds take alike. (The rows are made when the tests are listed,
// once every constant of the harness is there.)
std::vector<WayOut> waysOut() {
    const std::string kLoadAndSave = e2e::kLoadMessage + e2e::kSaveMessage;
    std::vector<WayOut> ways = {
        {"EscapeDuringPlay", Launch::Plain, Moment::Playing, End::Escape, 0, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"CloseWindowDuringPlay", Launch::Plain, Moment::Playing, End::CloseWindow, 0, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        // Ctrl-C and Ctrl-Backslash, a hang-up of the terminal (or of the ssh session), a
        // termination request and the two user signals end the game the way quitting does.
        {"SIGTERMDuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGTERM, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"SIGINTDuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGINT, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"SIGHUPDuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGHUP, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"SIGQUITDuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGQUIT, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"SIGUSR1DuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGUSR1, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"SIGUSR2DuringPlay", Launch::Plain, Moment::Playing, End::Signal, SIGUSR2, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        // A crash ends the game at once: nothing that might hang (SDL's shutdown talks to the X
        // server) runs in its handler, and a game in an unknown state writes no results.
        {"CrashDuringPlay",
         Launch::Plain,
         Moment::Playing,
         End::Signal,
         SIGSEGV,
         {e2e::ExitStatus::Kind::Signalled, SIGSEGV},
         std::nullopt,
         std::nullopt,
         Record::Untouched},
        {"XServerGoneDuringPlay", Launch::Plain, Moment::Playing, End::XServerGone, 0, kStatusOne,
         kLoadAndSave, kDisplayLost, Record::Saved},
        // The panel waits in SDL for the player's choice; what ends the game during play ends
        // that wait the same way.
        {"SIGHUPOnThePanel", Launch::Plain, Moment::Panel, End::Signal, SIGHUP, kStatusZero,
         kLoadAndSave, "", Record::Saved},
        {"XServerGoneOnThePanel", Launch::Plain, Moment::Panel, End::XServerGone, 0, kStatusOne,
         kLoadAndSave, kDisplayLost, Record::Saved},
        // A game with kills beats the stored best results (none), so the file ends up with the
        // counters that the last frame shows beside the panel.
        {"QuitButtonOnThePanel", Launch::Plain, Moment::PanelAfterKills, End::QuitButton, 0,
         kStatusZero, kLoadAndSave, "", Record::Played, kNoResults},
        {"EscapeOnThePanel", Launch::Plain, Moment::PanelAfterKills, End::Escape, 0, kStatusZero,
         kLoadAndSave, "", Record::Played, kNoResults},
        {"CloseWindowOnThePanel", Launch::Plain, Moment::PanelAfterKills, End::CloseWindow, 0,
         kStatusZero, kLoadAndSave, "", Record::Played, kNoResults},
        // The new game chosen on the panel cannot load the playfield picture again: the best
        // results, loaded at the start, are still saved on the way out.
        {"NewGameWithoutTheBackground", Launch::OwnData, Moment::PanelWithoutBackground,
         End::NewGame, 0, kStatusOne, kLoadAndSave,
         "Unable to load image data/background.png or background.png\n"
         "Exception caught: Unable to load resources\n",
         Record::Kept, kStoredScores},
        // Whatever the game or its libraries open (the X connection, the score file) never
        // becomes a standard stream, so the messages go nowhere and the game plays, quits and
        // saves as ever.
        {"OutputClosedThenEscape", Launch::OutputClosed, Moment::Window, End::Escape, 0,
         kStatusZero, "", "", Record::Saved},
        {"OutputClosedThenSIGTERM", Launch::OutputClosed, Moment::Window, End::Signal, SIGTERM,
         kStatusZero, "", "", Record::Saved},
        {"OutputAndErrorClosedThenEscape", Launch::OutputAndError, Moment::Window, End::Escape, 0,
         kStatusZero, "", "", Record::Saved},
        {"AllThreeClosedThenEscape", Launch::AllThreeClosed, Moment::Window, End::Escape, 0,
         kStatusZero, "", "", Record::Saved},
        {"AllThreeClosedThenSIGTERM", Launch::AllThreeClosed, Moment::Window, End::Signal, SIGTERM,
         kStatusZero, "", "", Record::Saved},
        // The reader has gone by the time the game says it saves: the message is lost, the save
        // is not.
        {"ReaderGoneThenEscape", Launch::ReaderGone, Moment::Playing, End::Escape, 0, kStatusZero,
         e2e::kLoadMessage, "", Record::Saved},
    };
    // The quit comes right behind a flood of input and must not be lost in it.
    for (const Moment flood : {Moment::ClicksFlooded, Moment::MotionFlooded}) {
        const bool clicks = flood == Moment::ClicksFlooded;
        ways.push_back({clicks ? "ClicksThenEscape" : "MotionThenEscape", Launch::Plain, flood,
                        End::Escape, 0, kStatusZero, kLoadAndSave, "", Record::Saved});
        ways.push_back({clicks ? "ClicksThenCloseWindow" : "MotionThenCloseWindow", Launch::Plain,
                        flood, End::CloseWindow, 0, kStatusZero, kLoadAndSave, "", Record::Saved});
        ways.push_back({clicks ? "ClicksThenSIGTERM" : "MotionThenSIGTERM", Launch::Plain, flood,
                        End::Signal, SIGTERM, kStatusZero, kLoadAndSave, "", Record::Saved});
    }
    return ways;
}

// With no X server and no driver named, SDL falls back on what it finds. The classic SDL's
// text-mode driver shows the game, as coloured characters on the terminal (its output stream),
// so there the game plays and ends through its save.
std::vector<WayOut> classicSdlWaysOut() {
    return {{"NoDisplay", Launch::NoDisplay, Moment::Playing, End::Signal, SIGTERM, kStatusZero,
             std::nullopt, std::nullopt, Record::Saved}};
}

// Where sdl12-compat finds no way to show the game, it ends at once with its video error,
// having touched no file: with no display at all (its "offscreen" driver would leave an invisible
// game running until it is killed), and on an 8-bit screen, where it finds no SDL2 renderer that
// draws (the classic SDL converts the game's 16 bits for it and plays).
std::vector<WayOut> sdl12CompatWaysOut() {
    return {
        {"NoDisplay", Launch::NoDisplay, Moment::Started, End::ByItself, 0, kStatusOne, "",
         "Unable to set video mode: No display to show the game on\n", Record::Untouched},
        {"EightBitScreen", Launch::EightBitScreen, Moment::Started, End::ByItself, 0, kStatusOne,
         "", "Unable to set video mode: Couldn't find matching render driver\n", Record::Untouched,
         kStoredScores},
    };
}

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

// A directory of the session's own, private to its user, gone at the end of the test.
class RuntimeDir {
  public:
    RuntimeDir() {
        fs::create_directory(path);
        fs::permissions(path, fs::perms::owner_all);
    }
    ~RuntimeDir() { fs::remove_all(path); }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

    const std::string path =
        fs::temp_directory_path() / ("brakon-runtime-" + std::to_string(getpid()));
};

bool needsFastClock(Moment moment) {
    return moment == Moment::Panel || moment == Moment::PanelAfterKills ||
           moment == Moment::PanelWithoutBackground;
}

e2e::GameOptions optionsFor(const WayOut& way, const e2e::VirtualDisplay* display,
                            const RuntimeDir& runtime) {
    e2e::GameOptions options;
    options.display = display;
    options.scoreFile = way.scoresBefore;
    options.fastClock = needsFastClock(way.moment);
    switch (way.launch) {
    case Launch::Plain:
    case Launch::EightBitScreen:
        break;
    case Launch::OutputClosed:
    case Launch::OutputAndError:
    case Launch::AllThreeClosed:
        options.binary = BRAKON_E2E_CLOSED_DESCRIPTORS;
        options.args = {way.launch == Launch::OutputClosed     ? "1"
                        : way.launch == Launch::OutputAndError ? "12"
                                                               : "012",
                        e2e::gameBinary()};
        break;
    case Launch::ReaderGone:
        options.binary = BRAKON_E2E_CLOSED_OUTPUT;
        options.args = {e2e::gameBinary()};
        break;
    case Launch::NoDisplay:
        options.display = nullptr;
        options.videoDriver = "";
        // A player's session has a runtime directory, where a Wayland client looks for a
        // display.
        options.extraEnv = {"TERM=xterm", "XDG_RUNTIME_DIR=" + runtime.path};
        break;
    case Launch::OwnData:
        options.binary = e2e::localDataGameBinary();
        break;
    }
    return options;
}

// The counters of the game played, as the panel's last frame shows them.
struct Played {
    int kills = 0;
    int points = 0;
};

// Brings the game to the way's moment; returns the game played where the panel shows it.
Played bringTo(const WayOut& way, e2e::Game& game, const e2e::VirtualDisplay* display) {
    Played played;
    switch (way.moment) {
    case Moment::Started:
        game.start();
        break;
    case Moment::Window:
        game.start();
        game.window();
        break;
    case Moment::Playing:
        if (way.launch == Launch::NoDisplay) {
            // Without a window, the score file's line says that start-up is done.
            game.start();
            EXPECT_TRUE(game.waitForOutput(e2e::Stream::Out, "Loading highscores from file"));
            break;
        }
        game.startPlaying();
        break;
    case Moment::ClicksFlooded:
    case Moment::MotionFlooded:
        game.startPlaying();
        EXPECT_TRUE(e2e::flood(game, *display,
                               way.moment == Moment::ClicksFlooded ? e2e::Flood::Clicks
                                                                   : e2e::Flood::Motion));
        break;
    case Moment::Panel:
        game.startPlaying();
        e2e::parkMouse(game);
        EXPECT_TRUE(e2e::waitForGameOver(game, *display, e2e::kRoundEndDeadline).valid());
        break;
    case Moment::PanelAfterKills: {
        game.startPlaying();
        const e2e::Pixels picture = e2e::gameOverAfterKills(game, *display);
        EXPECT_TRUE(picture.valid());
        if (!picture.valid()) {
            break;
        }
        played.kills = e2e::counterValue(e2e::readCounter(picture, screen::kills));
        played.points = e2e::counterValue(e2e::readCounter(picture, screen::points));
        EXPECT_GT(played.points, 0);
        // The panel is drawn over the frame in which the round ended: the best results beside
        // it are still the old ones.
        EXPECT_EQ(e2e::readCounter(picture, screen::bestKills), e2e::counterText(0));
        break;
    }
    case Moment::PanelWithoutBackground:
        game.copyDataFilesExcept({});
        EXPECT_FALSE(game.exists(dataFiles::playfield.name));
        game.startPlaying();
        // Everything is loaded; the picture is only read again by a new game.
        EXPECT_EQ(std::remove(game.path(std::string("data/") + dataFiles::playfield.name).c_str()),
                  0);
        e2e::parkMouse(game);
        EXPECT_TRUE(e2e::waitForGameOver(game, *display, e2e::kRoundEndDeadline).valid());
        break;
    }
    return played;
}

void endGame(const WayOut& way, e2e::Game& game) {
    switch (way.end) {
    case End::Escape:
        EXPECT_TRUE(e2e::askToQuit(game, e2e::QuitWay::Escape));
        break;
    case End::CloseWindow:
        EXPECT_TRUE(e2e::askToQuit(game, e2e::QuitWay::CloseWindow));
        break;
    case End::QuitButton:
        game.window().click(kQuitBottomRightCorner.x, kQuitBottomRightCorner.y);
        break;
    case End::NewGame:
        game.window().click(kNewGame.x, kNewGame.y);
        break;
    case End::Signal:
        EXPECT_EQ(kill(game.pid(), way.signal), 0);
        break;
    case End::XServerGone:
        stopXServer();
        break;
    case End::ByItself:
        break;
    }
}

class WayOutTest : public ::testing::TestWithParam<WayOut> {};

// qemu-user's 32-bit x86 emulation deadlocks the text-mode game at its end: after the save, the
// game waits for good on a lock of the dynamic loader while SDL's sound thread ends. The same
// i386 build run directly on an x86-64 machine ends as it should, as the game does under the
// other emulators.
bool hangsUnderThisEmulator(const WayOut& way) {
    return way.launch == Launch::NoDisplay && way.moment == Moment::Playing &&
           emulatorName() == "qemu-i386-static";
}

TEST_P(WayOutTest, EndsWithItsStatusStreamsAndRecord) {
    const WayOut& way = GetParam();
    if (hangsUnderThisEmulator(way)) {
        GTEST_SKIP() << "not under qemu-user's i386 emulation, which deadlocks the game's end here";
    }
    std::optional<e2e::VirtualDisplay> display;
    if (way.launch == Launch::EightBitScreen) {
        display.emplace("800x600x8");
    } else if (way.launch != Launch::NoDisplay) {
        display.emplace();
    }
    const RuntimeDir runtime;
    e2e::Game game(optionsFor(way, display ? &*display : nullptr, runtime));
    const long long scoresWritten = e2e::modificationTime(game.path("brakon.scores"));
    const std::vector<std::string> filesBefore = e2e::listDirectory(game.cwd());

    const Played played = bringTo(way, game, display ? &*display : nullptr);
    ASSERT_FALSE(testing::Test::HasFailure()) << "the game did not get where it is to be ended";
    endGame(way, game);

    EXPECT_EQ(game.waitForExit(), way.status);
    if (way.out) {
        // Finding the panel after kills takes screenshots, which the game announces.
        const std::string out = way.moment == Moment::PanelAfterKills
                                    ? e2e::withoutScreenshotMessages(game.out())
                                    : game.out();
        EXPECT_EQ(out, *way.out);
    }
    if (way.err) {
        EXPECT_EQ(game.err(), *way.err);
    }
    const std::string scores = game.readFile("brakon.scores");
    switch (way.record) {
    case Record::Saved:
        EXPECT_EQ(scores, e2e::kScoresSaved);
        break;
    case Record::Kept:
        EXPECT_EQ(scores, way.scoresBefore);
        break;
    case Record::Untouched:
        EXPECT_EQ(scores, way.scoresBefore);
        if (way.moment == Moment::Started) {
            // Ended before play: not even rewritten, and nothing else left behind.
            EXPECT_EQ(e2e::modificationTime(game.path("brakon.scores")), scoresWritten);
            EXPECT_EQ(e2e::listDirectory(game.cwd()), filesBefore);
        }
        break;
    case Record::Played:
        EXPECT_EQ(scores, e2e::scoreBytes(played.kills, played.points));
        break;
    }
    if (way.moment == Moment::PanelWithoutBackground) {
        EXPECT_FALSE(game.exists(dataFiles::playfield.name));
    }
}

std::string wayName(const testing::TestParamInfo<WayOut>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, WayOutTest, ::testing::ValuesIn(waysOut()), wayName);
INSTANTIATE_TEST_SUITE_P(ClassicSdlWaysOut, WayOutTest, ::testing::ValuesIn(classicSdlWaysOut()),
                         wayName);
INSTANTIATE_TEST_SUITE_P(Sdl12CompatWaysOut, WayOutTest, ::testing::ValuesIn(sdl12CompatWaysOut()),
                         wayName);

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
