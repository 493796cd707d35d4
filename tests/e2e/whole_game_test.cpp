// A whole game from the first shot to the next start: shoot the ground, throw the grenades,
// lose, play again from the game-over panel, quit, and find the best results again when the
// game starts the next time.
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::Point;
namespace atlas = e2e::atlas;
namespace screen = e2e::screen;

using e2e::kLoadMessage;
using e2e::kSaveMessage;

// Above the enemies' rows, so no enemy covers its mark.
constexpr Point kGroundShot{150, 300};
// The bottom edge of the new-game box belongs to it.
constexpr Point kNewGameBottomEdge{300, 330};
constexpr double kMarkShare = 0.97;
// Outside the panel a fresh round shows the playfield, but for the enemies and the bonus
// crate of its first wave.
constexpr double kCleanOilWorksShare = 0.9;

TEST(WholeGame, BestResultsOutliveTheGameAndTheProgram) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    options.fastClock = true;
    e2e::Game game(options);
    game.startPlaying();

    // The round is short on the fast clock: the shot goes first, then the grenades.
    const e2e::Pixels over = e2e::gameOverAfterKills(
        game, display, [&game] { game.window().click(kGroundShot.x, kGroundShot.y); });
    ASSERT_TRUE(over.valid());
    const Point mark{kGroundShot.x - 2, kGroundShot.y - 4};
    EXPECT_GE(e2e::spriteMatch(over, atlas::bulletMark, mark), kMarkShare);
    const int kills = e2e::counterValue(e2e::readCounter(over, screen::kills));
    const int points = e2e::counterValue(e2e::readCounter(over, screen::points));

    game.window().click(kNewGameBottomEdge.x, kNewGameBottomEdge.y);
    e2e::parkMouse(game);
    const e2e::Pixels fresh = e2e::screenshotOfPlay(game);
    ASSERT_TRUE(fresh.valid());
    EXPECT_EQ(e2e::grenadeIcons(fresh), 3);
    EXPECT_EQ(e2e::readCounter(fresh, screen::kills), e2e::counterText(0));
    EXPECT_EQ(e2e::readCounter(fresh, screen::points), e2e::counterText(0));
    // The finished game is the best so far, and the HUD says so from the new round's start.
    EXPECT_EQ(e2e::readCounter(fresh, screen::bestKills), e2e::counterText(kills));
    EXPECT_EQ(e2e::readCounter(fresh, screen::bestPoints), e2e::counterText(points));
    // The playfield is reloaded: the bullet mark and the fire's marks are gone.
    EXPECT_EQ(
        e2e::playfieldMatch(fresh, {mark.x, mark.y, atlas::bulletMark.w, atlas::bulletMark.h}),
        1.0);
    EXPECT_GE(e2e::playfieldMatch(fresh, screen::oilWorksMarks), kCleanOilWorksShare);
    EXPECT_EQ(e2e::marksShown(fresh, screen::oilWorksMarks), 0);

    game.window().key("Escape");
    ASSERT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), kLoadMessage + kSaveMessage);
    EXPECT_EQ(game.err(), "");
    const std::string saved = game.readFile("brakon.scores");
    EXPECT_EQ(saved, e2e::scoreBytes(kills, points));

    // The next start, with the file the last one left.
    e2e::GameOptions nextOptions;
    nextOptions.display = &display;
    nextOptions.scoreFile = saved;
    e2e::Game next(nextOptions);
    next.startPlaying();
    e2e::parkMouse(next);
    const e2e::Pixels start = e2e::screenshotOfPlay(next);
    ASSERT_TRUE(start.valid());
    EXPECT_EQ(e2e::readCounter(start, screen::bestKills), e2e::counterText(kills));
    EXPECT_EQ(e2e::readCounter(start, screen::bestPoints), e2e::counterText(points));
    EXPECT_EQ(e2e::readCounter(start, screen::kills), e2e::counterText(0));

    next.window().key("Escape");
    EXPECT_EQ(next.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(next.readFile("brakon.scores"), saved);
}

} // namespace
