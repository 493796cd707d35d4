// Failures that end the program with status 1 once SDL is up. In the middle of play: the
// playfield picture is taken away while a round runs, so the new game chosen on the game-over
// panel cannot load it again; the best results, loaded at the start, are still saved on the way
// out. And before play: a screen the window cannot be shown on, which leaves the score file
// alone.
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using e2e::Point;

// Best results 12 kills and 1200 points, more than a round without a single shot can reach.
const std::string kStoredScores("\x00\x0C\x04\xB0", 4);
const char* const kLoadMessage = "Loading highscores from file 'brakon.scores'\n";
const char* const kSaveMessage = "Saving highscores to file 'brakon.scores'\n";
// Inside the new-game button, clear of its edges.
constexpr Point kNewGame{300, 315};

TEST(ReloadFailure, NewGameWithoutTheBackgroundEndsWithStatusOneAndSavesTheBest) {
    E2E_NEEDS(e2e::fastClockAvailable(), "libfaketime is not installed");
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.binary = e2e::localDataGameBinary();
    options.display = &display;
    options.fastClock = true;
    options.scoreFile = kStoredScores;
    e2e::Game game(options);
    game.copyDataFilesExcept({});
    ASSERT_FALSE(game.exists(dataFiles::playfield.name));

    game.startPlaying();
    // Everything is loaded; the picture is only read again by a new game.
    ASSERT_EQ(std::remove(game.path(std::string("data/") + dataFiles::playfield.name).c_str()), 0);
    e2e::parkMouse(game);

    ASSERT_TRUE(e2e::waitForGameOver(game, display, e2e::kRoundEndDeadline).valid());
    game.window().click(kNewGame.x, kNewGame.y);

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(1));
    EXPECT_EQ(game.err(), "Unable to load image data/background.png or background.png\n"
                          "Exception caught: Unable to load resources\n");
    EXPECT_EQ(game.out(), std::string(kLoadMessage) + kSaveMessage);
    EXPECT_EQ(game.readFile("brakon.scores"), kStoredScores);
    EXPECT_FALSE(game.exists(dataFiles::playfield.name));
}

// An X server with only 8 bits per pixel. sdl12-compat finds no SDL2 renderer that draws on
// such a screen, so setting the video mode fails after SDL came up. (The classic SDL converts
// the game's 16 bits for it and plays: there this case is not run.)
TEST(Sdl12CompatVideoModeFailure, OnAnEightBitScreenLeavesTheScoreFileAlone) {
    ASSERT_EQ(e2e::sdl(), e2e::Sdl::Compat) << "this case holds on sdl12-compat only";
    e2e::VirtualDisplay display("800x600x8");
    e2e::GameOptions options;
    options.display = &display;
    options.scoreFile = kStoredScores;
    e2e::Game game(options);
    const long long scoresWritten = e2e::modificationTime(game.path("brakon.scores"));
    const std::vector<std::string> filesBefore = e2e::listDirectory(game.cwd());

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(1));
    EXPECT_EQ(game.err(), "Unable to set video mode: Couldn't find matching render driver\n");
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kStoredScores);
    EXPECT_EQ(e2e::modificationTime(game.path("brakon.scores")), scoresWritten);
    EXPECT_EQ(e2e::listDirectory(game.cwd()), filesBefore);
}

} // namespace
