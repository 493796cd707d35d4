// Reading the game's picture the way a player does: where the enemies are, which marks the
// fight has left on the playfield, what the counters say, whether the game-over panel is up.
// Everything is found by comparing the picture with the game's own data files (the sprite
// atlas and the playfield), so the tests need no knowledge of the game's inside.
#pragma once

#include "harness.h"

#include "hud/hud_layout.h"
#include "playfield/geometry.h"
#include "resources/data_files.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// Where the sprites lie in "bitmaps.png". The tests keep their own copy of the layout the atlas
// must have, so a game that cut its sprites from the wrong place shows on the screen; this copy
// is the one place outside the game where these numbers are written out.
namespace atlas {
constexpr Rect quitButton{40, 144, 73, 30};
constexpr Rect newGameButton{0, 174, 131, 30};
constexpr Rect bonus{106, 100, 14, 9};
constexpr Rect crater{0, 140, 19, 15};
constexpr Rect grenadeIcon{120, 100, 9, 21};
constexpr Rect remains{106, 120, 8, 9};
constexpr Rect bulletMark{102, 120, 4, 9};
constexpr Rect wreck{78, 120, 24, 9};
constexpr Rect lightEnemy{78, 129, 10, 15}; // frame 0 of 5, side by side
constexpr Rect heavyEnemy{0, 120, 34, 20};  // frame 0 of 2, side by side
constexpr Rect digits{0, 100, 100, 20};     // 0 to 9, side by side
constexpr Rect gameOver{0, 0, 150, 100};
constexpr int lightEnemyFrames = 5;
constexpr int heavyEnemyFrames = 2;
} // namespace atlas

// The animation frames of a strip, frame 0 first.
std::vector<Rect> framesOf(const Rect& first, int frames);

// Where things are on the game's screen: the game's own places (hud/hud_layout.h,
// playfield/geometry.h) with the sprites' sizes of the layout above.
namespace screen {
constexpr int width = playfield::width;
constexpr int height = playfield::height;
// Nine digits each, one digit width in from the counter's corner.
constexpr Point counter(hudLayout::Corner corner) {
    return {corner.x + atlas::digits.w / 10, corner.y};
}
constexpr Point kills = counter(hudLayout::killsCounter);
constexpr Point points = counter(hudLayout::pointsCounter);
constexpr Point bestKills = counter(hudLayout::bestKillsCounter);
constexpr Point bestPoints = counter(hudLayout::bestPointsCounter);
// The first grenade icon; the row grows to the left, one icon width and a gap apart.
constexpr Point firstGrenadeIcon{hudLayout::firstGrenadeIcon.x, hudLayout::firstGrenadeIcon.y};
constexpr int grenadeIconPitch = atlas::grenadeIcon.w + hudLayout::grenadeIconGap;
// Enemies walk on these rows (top edges).
constexpr int firstEnemyRow = playfield::firstEnemyRow;
constexpr int lastEnemyRow = playfield::firstEnemyRow + playfield::enemyRowSpan - 1;
// The game-over panel (its outermost layer) and its title and buttons, centred.
constexpr Rect panel{(width - hudLayout::panelLayers[0].w) / 2,
                     (height - hudLayout::panelLayers[0].h) / 2, hudLayout::panelLayers[0].w,
                     hudLayout::panelLayers[0].h};
constexpr Rect centred(const Rect& sprite, int y) {
    return {(width - sprite.w) / 2, y, sprite.w, sprite.h};
}
constexpr Point gameOverTitle{centred(atlas::gameOver, hudLayout::gameOverTitleY).x,
                              hudLayout::gameOverTitleY};
constexpr Rect newGameButton = centred(atlas::newGameButton, hudLayout::newGameButtonY);
constexpr Rect quitButton = centred(atlas::quitButton, hudLayout::quitButtonY);
// The round end's fountains at the oil works, and where its explosions leave their marks.
constexpr Point derrickFountain{playfield::derrickFountain.x, playfield::derrickFountain.y};
constexpr Point tankFountain{playfield::tankFountain.x, playfield::tankFountain.y};
constexpr Rect oilWorksMarks{415, 322, 225, 59};
// A strip of ground that nothing of a round without shots reaches: below the floor lines of the
// fountains (rows 270 and 275, 2-pixel particles), above the enemies' rows, clear of the bonus
// crate (row 340 and below) and further left than any particle of the explosions at the oil
// works (x from 421) can fly in its life, however long the frames.
constexpr Rect outOfReach{0, 280, 160, 28};
// Where the mouse is parked so the game's cursor covers nothing a test looks at: in the sky,
// clear of the counters, the fountains and the panel.
constexpr Point parking{600, 150};
} // namespace screen

// A picture's pixels, copied once so that searching it is fast.
class Pixels {
  public:
    Pixels() = default;
    // The width x height area of the image whose top-left corner is at origin.
    Pixels(const Image& image, Point origin, int width, int height);
    explicit Pixels(const Image& image);

    bool valid() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const Rgb& at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// The build tree's sprite atlas and playfield picture, loaded once.
const Pixels& atlasPixels();
const Pixels& playfieldPixels();

// Magenta is the atlas's transparent colour.
bool transparent(const Rgb& colour);

// The share of the sprite's visible pixels that the picture shows with the sprite's colours
// when the sprite's top-left corner is at (x, y); parts outside the picture count as missing.
double spriteMatch(const Pixels& picture, const Rect& sprite, Point at);
// Every place in the area (top-left corners) where one of the frames shows with at least
// `share` of its visible pixels.
std::vector<Point> findSprite(const Pixels& picture, const std::vector<Rect>& frames,
                              const Rect& area, double share);
// The share of the area's pixels that show the playfield picture unchanged.
double playfieldMatch(const Pixels& picture, const Rect& area);

// The nine-digit counter whose first digit is at `at`, as text; a cell that shows no digit of
// the atlas reads as '?'.
std::string readCounter(const Pixels& picture, Point at);
// A counter's text as the game shows a value: nine digits, zero-padded.
std::string counterText(int value);
// The number a counter's text stands for; -1 when a digit could not be read.
int counterValue(const std::string& text);
// The four bytes of a score file holding these best results, big-endian.
std::string scoreBytes(int kills, int points);
// How many grenade icons stand in the row, counted from the first one leftwards.
int grenadeIcons(const Pixels& picture);

// The game-over panel: its three-layer frame with the title and both buttons.
bool showsGameOverPanel(const Pixels& picture);
// Particles of the fountain launched at `origin`: pixels in the area above it with a shade of
// the fountains' brown (they fade to black) that the playfield does not have there.
int fountainPixels(const Pixels& picture, Point origin);
// Craters and wrecks that show whole in the area: both, and each kind alone.
int marksShown(const Pixels& picture, const Rect& area);
int cratersShown(const Pixels& picture, const Rect& area);
int wrecksShown(const Pixels& picture, const Rect& area);

// The game's standard output without the line that every F10 adds.
std::string withoutScreenshotMessages(const std::string& out);

// F10 while play goes on: the picture of the whole screen.
Pixels screenshotPixels(Game& game);

// The first screenshot that shows a frame of play with its counters: the very first F10 can
// come before the first frame, when the screen shows the bare playfield.
Pixels screenshotOfPlay(Game& game, Deadline deadline = kDefaultDeadline);

// The X server's screen, cut to the game's window. The game-over screen answers no F10 and
// draws nothing more, so this is how a test sees it. Empty when the capture failed.
Pixels capturedWindow(const VirtualDisplay& display);
// Captures the screen until it shows the game-over panel, and returns that picture; fails the
// test when the game ends or the deadline passes first. Every capture of the game's window on
// the way, the last one included, is handed to `onEachCapture`: a test can watch the round end
// as it plays.
Pixels waitForGameOver(Game& game, const VirtualDisplay& display,
                       Deadline deadline = kDefaultDeadline,
                       const std::function<void(const Pixels&)>& onEachCapture = {});

// Takes screenshots until one of them shows a light enemy that has walked in (its whole sprite
// on the screen); the positions of all that show. Empty (and a failed test) on timeout.
std::vector<Point> waitForLightEnemies(Game& game, Deadline deadline = kDefaultDeadline);

// Sends the mouse where its cursor hides nothing of interest.
void parkMouse(Game& game);

// With the fast clock an enemy walks about a hundred pixels a second. Throws all three
// grenades where an enemy seen on a fresh screenshot will be when they land, spread along its
// row so that it is hit even when the throws reach the game late. Returns false when no enemy
// could be aimed at before the deadline.
bool throwGrenadesAheadOfEnemies(Game& game, Deadline deadline = kDefaultDeadline);

// Plays rounds on the fast clock until one ends with kills, and returns its game-over screen.
// Each round runs `atRoundStart`, throws the grenades ahead of the enemies and waits for the
// round end; a round in which every grenade missed (a busy machine can delay a throw too
// long) is followed by a new game from the panel's button, up to a few rounds. Fails the test
// when none scores.
Pixels gameOverAfterKills(
    Game& game, const VirtualDisplay& display, const std::function<void()>& atRoundStart = [] {});

} // namespace e2e
