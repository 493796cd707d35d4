// What a flood of input leaves of play: the cursor still follows the mouse. (How the game ends
// right after a flood, and after whatever else its host does to it, is in ways_out_test.cpp.)
#include "input_flood.h"
#include "screen_reading.h"

#include <gtest/gtest.h>

namespace {

using e2e::Point;

e2e::GameOptions optionsOn(const e2e::VirtualDisplay& display) {
    e2e::GameOptions options;
    options.display = &display;
    options.scoreFile = e2e::kScoresBefore;
    return options;
}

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
    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), e2e::kLoadMessage + e2e::kSaveMessage);
    EXPECT_EQ(game.readFile("brakon.scores"), e2e::kScoresSaved);
}

} // namespace
