// Play with the mouse, seen on the screen: a shot kills an enemy and the counters go up, a
// grenade is used up and leaves a crater, shots into the ground leave marks only on the ground,
// and an enemy that reaches the breach line sets the oil works on fire and ends the round.
#include "screen_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using e2e::Point;
using e2e::Rect;
namespace atlas = e2e::atlas;
namespace screen = e2e::screen;

using e2e::kLoadMessage;
using e2e::kSaveMessage;

// An enemy walks on while the screenshot that found it travels to the test and the shot
// travels back; a shot that came too late hits the ground instead, and the test aims again.
constexpr int kShotAttempts = 6;
// Aim at the enemy's right edge: it walks right, so it can move on nearly its whole width
// before the shot lands and still be hit.
constexpr Point kAimInsideLightEnemy{9, 7};
// A mark shows when nearly all its pixels do.
constexpr double kMarkShare = 0.97;
// A grenade blast reaches 50 pixels; a throw further than this from the bonus crate cannot
// pick it up (which would add grenades) and its crater cannot lie under the crate.
constexpr double kClearOfBonus = 60.0;
// Enough particles of a fountain to tell it from a stray ember of the explosions.
constexpr int kFountainPixels = 40;

class Play : public ::testing::Test {
  protected:
    Play() { options_.display = &display_; }

    e2e::VirtualDisplay display_;
    e2e::GameOptions options_;
};

TEST_F(Play, ShootingALightEnemyCountsTheKill) {
    e2e::Game game(options_);
    game.startPlaying();
    e2e::parkMouse(game);

    e2e::Pixels afterShot;
    for (int attempt = 0; attempt < kShotAttempts; ++attempt) {
        const std::vector<Point> enemies = e2e::waitForLightEnemies(game);
        ASSERT_FALSE(enemies.empty());
        const Point enemy = enemies.front();
        game.window().click(enemy.x + kAimInsideLightEnemy.x, enemy.y + kAimInsideLightEnemy.y);
        e2e::parkMouse(game);
        // The first screenshot may still show the frame before the shot; the second was
        // drawn after it.
        e2e::screenshotPixels(game);
        afterShot = e2e::screenshotPixels(game);
        ASSERT_TRUE(afterShot.valid());
        if (e2e::readCounter(afterShot, screen::kills) != e2e::counterText(0)) {
            break;
        }
    }

    EXPECT_EQ(e2e::readCounter(afterShot, screen::kills), e2e::counterText(1));
    EXPECT_EQ(e2e::readCounter(afterShot, screen::points), e2e::counterText(10));
    // The best results change only when a game is over.
    EXPECT_EQ(e2e::readCounter(afterShot, screen::bestKills), e2e::counterText(0));
    EXPECT_EQ(e2e::readCounter(afterShot, screen::bestPoints), e2e::counterText(0));

    // Quitting folds the game into the best results before they are saved.
    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), kLoadMessage + kSaveMessage);
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), std::string("\x00\x01\x00\x0A", 4));
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Places on the throwing ground, clear of the enemies walking in at the left.
const std::vector<Point> kThrowTargets = {{200, 400}, {300, 420}, {250, 330}, {330, 460}};

TEST_F(Play, AGrenadeIsUsedUpAndLeavesACrater) {
    e2e::Game game(options_);
    game.startPlaying();
    e2e::parkMouse(game);

    const e2e::Pixels start = e2e::screenshotOfPlay(game);
    ASSERT_TRUE(start.valid());
    EXPECT_EQ(e2e::grenadeIcons(start), 3);
    // Every game starts with the bonus crate out for a few seconds.
    const std::vector<Point> bonus =
        e2e::findSprite(start, {atlas::bonus}, {0, 0, screen::width, screen::height}, 0.9);
    ASSERT_EQ(bonus.size(), 1u) << "the bonus crate of the first wave";
    Point target = kThrowTargets.front();
    for (const Point& candidate : kThrowTargets) {
        if (distance(candidate, bonus.front()) > kClearOfBonus) {
            target = candidate;
            break;
        }
    }
    ASSERT_GT(distance(target, bonus.front()), kClearOfBonus);

    game.window().click(target.x, target.y, 3);
    e2e::parkMouse(game);

    // The grenade falls for most of a second, and its explosion hides the crater for a while.
    const Point craterAt{target.x - 6, target.y - 5};
    const auto end = e2e::endOfWait(e2e::kDefaultDeadline);
    e2e::Pixels shot;
    do {
        shot = e2e::screenshotPixels(game);
        ASSERT_TRUE(shot.valid());
    } while (e2e::spriteMatch(shot, atlas::crater, craterAt) < kMarkShare &&
             std::chrono::steady_clock::now() < end);
    EXPECT_GE(e2e::spriteMatch(shot, atlas::crater, craterAt), kMarkShare)
        << "no crater at (" << craterAt.x << ", " << craterAt.y << ")";
    // Two grenades left: the icons at 610 and 598; the third place shows the playfield.
    EXPECT_EQ(e2e::grenadeIcons(shot), 2);
    const Point thirdIcon{screen::firstGrenadeIcon.x - 2 * screen::grenadeIconPitch,
                          screen::firstGrenadeIcon.y};
    EXPECT_EQ(e2e::playfieldMatch(
                  shot, {thirdIcon.x, thirdIcon.y, atlas::grenadeIcon.w, atlas::grenadeIcon.h}),
              1.0);

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

struct GroundShot {
    Point at;
    bool marks;
};

// Shots that hit no enemy mark the ground, which lies below row 250 and left of the line from
// (250, 250) to (457, 480); anywhere else they leave nothing. All these places are above the
// enemies' rows or far ahead of the enemies, and apart from each other.
const std::vector<GroundShot> kGroundShots = {
    {{150, 200}, false}, // the sky
    {{100, 250}, false}, // row 250 is not ground yet
    {{120, 251}, true},  // the first row of ground
    {{323, 330}, false}, // one pixel right of the ground's edge on row 330
    {{150, 300}, true},  // the middle of the ground
    {{295, 300}, true},  // the ground's last pixel on row 300
};

TEST_F(Play, ShotsMarkTheGroundOnly) {
    e2e::Game game(options_);
    game.startPlaying();
    for (const GroundShot& shot : kGroundShots) {
        game.window().click(shot.at.x, shot.at.y);
    }
    e2e::parkMouse(game);

    // A bullet mark is stamped at (x - 2, y - 4) and stays; the dust over it settles quickly.
    // Where nothing is stamped the playfield shows, once no enemy or particle is in the way.
    const auto marksAsExpected = [](const e2e::Pixels& picture, std::string* wrong) {
        for (const GroundShot& shot : kGroundShots) {
            const Point mark{shot.at.x - 2, shot.at.y - 4};
            const bool ok = shot.marks
                                ? e2e::spriteMatch(picture, atlas::bulletMark, mark) >= kMarkShare
                                : e2e::playfieldMatch(picture, {mark.x, mark.y, atlas::bulletMark.w,
                                                                atlas::bulletMark.h}) == 1.0;
            if (!ok) {
                *wrong = "the shot at (" + std::to_string(shot.at.x) + ", " +
                         std::to_string(shot.at.y) + ") " +
                         (shot.marks ? "left no bullet mark" : "changed the playfield");
                return false;
            }
        }
        return true;
    };
    const auto end = e2e::endOfWait(e2e::kDefaultDeadline);
    std::string wrong;
    e2e::Pixels picture;
    do {
        picture = e2e::screenshotPixels(game);
        ASSERT_TRUE(picture.valid());
    } while (!marksAsExpected(picture, &wrong) && std::chrono::steady_clock::now() < end);
    EXPECT_TRUE(marksAsExpected(picture, &wrong)) << wrong;
    EXPECT_EQ(e2e::readCounter(picture, screen::kills), e2e::counterText(0));
    EXPECT_EQ(e2e::grenadeIcons(picture), 3);

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

// On the fast clock the first enemy reaches the breach line within a few seconds. The round end
// is watched as it plays, and the game-over screen then freezes its last frame under the panel. How
// the fountains' particles spread in one frame and how many salvos go off in the five seconds
// depends on how many frames the game draws in them, which a busy machine cuts down: so the
// fountains must show in full in some frame, not in a given one, and the salvos by the marks that
// even the first one leaves, a crater and two wrecks.
TEST_F(Play, AnEnemyAtTheBreachLineSetsTheOilWorksOnFireAndEndsTheRound) {
    options_.fastClock = true;
    e2e::Game game(options_);
    game.startPlaying();
    e2e::parkMouse(game);

    int derrickFountain = 0, tankFountain = 0, craters = 0, wrecks = 0;
    const e2e::Pixels gameOver = e2e::waitForGameOver(
        game, display_, e2e::kRoundEndDeadline, [&](const e2e::Pixels& picture) {
            derrickFountain =
                std::max(derrickFountain, e2e::fountainPixels(picture, screen::derrickFountain));
            tankFountain =
                std::max(tankFountain, e2e::fountainPixels(picture, screen::tankFountain));
            craters = std::max(craters, e2e::cratersShown(picture, screen::oilWorksMarks));
            wrecks = std::max(wrecks, e2e::wrecksShown(picture, screen::oilWorksMarks));
        });
    ASSERT_TRUE(gameOver.valid());
    EXPECT_GE(derrickFountain, kFountainPixels);
    EXPECT_GE(tankFountain, kFountainPixels);
    EXPECT_GE(craters, 1) << "no crater at the oil works";
    EXPECT_GE(wrecks, 1) << "no wreck at the oil works";
    // The counters stay beside the panel.
    EXPECT_EQ(e2e::readCounter(gameOver, screen::kills), e2e::counterText(0));
    EXPECT_EQ(e2e::readCounter(gameOver, screen::bestKills), e2e::counterText(0));

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

} // namespace
