// The game-over screen, reached the way a player reaches it: the enemies walk through to the
// oil works (on the fast clock) and the round ends by itself. The panel waits for a mouse button
// released over one of its buttons, Escape or the window's close button (the ways of quitting
// from it are in ways_out_test.cpp).
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using e2e::Point;
namespace screen = e2e::screen;

using e2e::kLoadMessage;
using e2e::kShotMessage;

// A release over the new-game button: the box takes its right and bottom edges but not its left
// and top ones.
constexpr Point kNewGameRightEdge{385, 315};

class GameOver : public ::testing::Test {
  protected:
    GameOver() {
        options_.display = &display_;
        options_.fastClock = true;
    }

    e2e::VirtualDisplay display_;
    e2e::GameOptions options_;
};

TEST_F(GameOver, PanelCoversTheMiddleOfTheLastFrame) {
    e2e::Game game(options_);
    game.startPlaying();
    e2e::parkMouse(game);

    const e2e::Pixels picture = e2e::waitForGameOver(game, display_, e2e::kRoundEndDeadline);
    ASSERT_TRUE(picture.valid());
    // waitForGameOver has found the frame, its face, the title and both buttons in place; just
    // outside the frame the scene goes on.
    const e2e::Rgb edge{136, 71, 1};
    for (const Point& outside : {Point{219, 150}, Point{420, 150}, Point{320, 89}}) {
        EXPECT_FALSE(e2e::nearColour(picture.at(outside.x, outside.y), edge))
            << "at (" << outside.x << ", " << outside.y << ")";
    }
    EXPECT_EQ(e2e::playfieldMatch(picture, screen::outOfReach), 1.0) << "left of the panel";
    EXPECT_EQ(e2e::readCounter(picture, screen::kills), e2e::counterText(0));
    EXPECT_EQ(e2e::readCounter(picture, screen::points), e2e::counterText(0));

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

struct IdleRelease {
    const char* name;
    Point press;
    Point release;
};
void PrintTo(const IdleRelease& release, std::ostream* out) {
    *out << release.name;
}

class ReleaseOffTheButtons : public GameOver, public ::testing::WithParamInterface<IdleRelease> {};

// A release that is not over a button leaves the panel waiting. To see that it did, F10 goes
// after it: the panel ignores that key, while a new game would answer it. Then the new-game
// button: the first screenshot after it must be the only one.
TEST_P(ReleaseOffTheButtons, LeavesThePanelWaiting) {
    e2e::Game game(options_);
    game.startPlaying();
    e2e::parkMouse(game);
    ASSERT_TRUE(e2e::waitForGameOver(game, display_, e2e::kRoundEndDeadline).valid());

    game.window().press(GetParam().press.x, GetParam().press.y);
    game.window().release(GetParam().release.x, GetParam().release.y);
    game.window().key("F10");
    game.window().click(kNewGameRightEdge.x, kNewGameRightEdge.y);
    e2e::parkMouse(game);
    e2e::screenshotPixels(game);
    // Taken after everything before it was handled: the count of screenshots is settled.
    const e2e::Pixels newRound = e2e::screenshotPixels(game);

    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.out(), kLoadMessage + kShotMessage + kShotMessage);
    ASSERT_TRUE(newRound.valid());
    EXPECT_EQ(e2e::grenadeIcons(newRound), 3);
    EXPECT_EQ(e2e::readCounter(newRound, screen::kills), e2e::counterText(0));

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReleaseOffTheButtons,
    ::testing::Values(IdleRelease{"PressOnNewGameReleaseOnTheTitle", {320, 315}, {320, 200}},
                      IdleRelease{"PressOnQuitReleaseBesideThePanel", {320, 350}, {150, 350}},
                      IdleRelease{"NewGameLeftEdge", {254, 315}, {254, 315}},
                      IdleRelease{"NewGameTopEdge", {300, 300}, {300, 300}},
                      IdleRelease{"BetweenTheButtons", {300, 333}, {300, 333}},
                      IdleRelease{"QuitLeftEdge", {283, 350}, {283, 350}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
