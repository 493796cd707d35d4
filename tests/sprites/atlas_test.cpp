// The atlas rectangles, animation frames and digits, the stamps into the background and the two
// box tests.
#include "support/surfaces.h"

#include "resources/resources.h"
#include "sprites/atlas.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string describe(const SDL_Rect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           ", " + std::to_string(r.h) + "}";
}

// ---- hit tests ---------------------------------------------------------------------------

// A shot's box and a button's box differ by one pixel along every edge.
struct BoxCase {
    int x, y, w, h; // the box
    int px, py;
    bool inBox;  // pointInBox: left and top edges in, x + w and y + h out
    bool inRect; // pointInRect: left and top edges out, x + w and y + h in
};

constexpr BoxCase boxCases[] = {
    {100, 200, 10, 15, 100, 207, true, false}, // left edge
    {100, 200, 10, 15, 105, 200, true, false}, // top edge
    {100, 200, 10, 15, 100, 200, true, false}, // top-left corner
    {100, 200, 10, 15, 109, 214, true, true},  // last pixel of the shot box
    {100, 200, 10, 15, 110, 207, false, true}, // x + w
    {100, 200, 10, 15, 105, 215, false, true}, // y + h
    {100, 200, 10, 15, 110, 215, false, true}, // bottom-right corner
    {100, 200, 10, 15, 99, 207, false, false},
    {100, 200, 10, 15, 111, 207, false, false},
    {100, 200, 10, 15, 105, 199, false, false},
    {100, 200, 10, 15, 105, 216, false, false},
    // A heavy enemy entering at x = -34 is hit up to x = -1 and not at 0.
    {-34, 200, 34, 20, -34, 210, true, false},
    {-34, 200, 34, 20, -1, 210, true, true},
    {-34, 200, 34, 20, 0, 210, false, true},
};

TEST(HitTests, BoxEdgesDifferByOnePixelBetweenShotsAndButtons) {
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE("box (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                     std::to_string(c.w) + ", " + std::to_string(c.h) + "), point (" +
                     std::to_string(c.px) + ", " + std::to_string(c.py) + ")");
        EXPECT_EQ(pointInBox(c.x, c.y, c.px, c.py, c.w, c.h), c.inBox);
        EXPECT_EQ(pointInRect(c.px, c.py, makeRect(c.x, c.y, c.w, c.h)), c.inRect);
    }
}

// ---- rectangles, frames, digits ------------------------------------------------------------

const SDL_Rect allSprites[] = {
    quitButtonRect, newGameButtonRect, throwCursorRect, bonusRect,      craterRect,
    grenadeRect,    grenadeIconRect,   remainsRect,     bulletMarkRect, wreckRect,
    lightEnemyRect, heavyEnemyRect,    digitStripRect,  crosshairRect,  gameOverRect,
};

// The enemies' whole strips, not only their first frames.
SDL_Rect withFrames(const SDL_Rect& r) {
    if (sameRect(r, lightEnemyRect)) {
        return makeRect(r.x, r.y, r.w * lightEnemyFrames, r.h);
    }
    if (sameRect(r, heavyEnemyRect)) {
        return makeRect(r.x, r.y, r.w * heavyEnemyFrames, r.h);
    }
    return r;
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(Atlas, SpritesAndFramesLieInsideTheSheetWithoutOverlapping) {
    for (const SDL_Rect& sprite : allSprites) {
        const SDL_Rect r = withFrames(sprite);
        SCOPED_TRACE(describe(r));
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, spriteSheet->w);
        EXPECT_LE(r.y + r.h, spriteSheet->h);
        for (const SDL_Rect& other : allSprites) {
            if (&other != &sprite) {
                EXPECT_FALSE(overlap(r, withFrames(other))) << "overlaps " << describe(other);
            }
        }
    }
}

TEST(Atlas, MakeRectKeepsNegativePositions) {
    const SDL_Rect r = makeRect(-34, -2, 34, 20);
    EXPECT_EQ(r.x, -34);
    EXPECT_EQ(r.y, -2);
    EXPECT_EQ(r.w, 34);
    EXPECT_EQ(r.h, 20);
}

// The layout "bitmaps.png" must have, written out once here and nowhere else in the tests: every
// sprite, the enemies' animation frames and the digits, each with the cell it is cut from. The
// game and the generator share their layout, so only this table catches a changed number.
struct LayoutCase {
    const char* name;
    SDL_Rect sprite; // as the game cuts it
    SDL_Rect cell;   // as "bitmaps.png" lays it out
};

const LayoutCase layoutCases[] = {
    {"quit button", quitButtonRect, {40, 144, 73, 30}},
    {"new game button", newGameButtonRect, {0, 174, 131, 30}},
    {"throw cursor", throwCursorRect, {19, 140, 21, 21}},
    {"bonus", bonusRect, {106, 100, 14, 9}},
    {"crater", craterRect, {0, 140, 19, 15}},
    {"grenade", grenadeRect, {143, 121, 7, 16}},
    {"grenade icon", grenadeIconRect, {120, 100, 9, 21}},
    {"remains", remainsRect, {106, 120, 8, 9}},
    {"bullet mark", bulletMarkRect, {102, 120, 4, 9}},
    {"wreck", wreckRect, {78, 120, 24, 9}},
    {"light enemy", lightEnemyRect, {78, 129, 10, 15}},
    {"heavy enemy", heavyEnemyRect, {0, 120, 34, 20}},
    {"digit strip", digitStripRect, {0, 100, 100, 20}},
    {"crosshair", crosshairRect, {129, 100, 21, 21}},
    {"game over", gameOverRect, {0, 0, 150, 100}},
    {"heavy frame 0", frameRect(heavyEnemyRect, 0), {0, 120, 34, 20}},
    {"heavy frame 1", frameRect(heavyEnemyRect, 1), {34, 120, 34, 20}},
    {"light frame 0", frameRect(lightEnemyRect, 0), {78, 129, 10, 15}},
    {"light frame 1", frameRect(lightEnemyRect, 1), {88, 129, 10, 15}},
    {"light frame 2", frameRect(lightEnemyRect, 2), {98, 129, 10, 15}},
    {"light frame 3", frameRect(lightEnemyRect, 3), {108, 129, 10, 15}},
    {"light frame 4", frameRect(lightEnemyRect, 4), {118, 129, 10, 15}},
    {"digit 0", digitRect(0), {0, 100, 10, 20}},
    {"digit 1", digitRect(1), {10, 100, 10, 20}},
    {"digit 2", digitRect(2), {20, 100, 10, 20}},
    {"digit 3", digitRect(3), {30, 100, 10, 20}},
    {"digit 4", digitRect(4), {40, 100, 10, 20}},
    {"digit 5", digitRect(5), {50, 100, 10, 20}},
    {"digit 6", digitRect(6), {60, 100, 10, 20}},
    {"digit 7", digitRect(7), {70, 100, 10, 20}},
    {"digit 8", digitRect(8), {80, 100, 10, 20}},
    {"digit 9", digitRect(9), {90, 100, 10, 20}},
};

TEST(Atlas, EverySpriteFrameAndDigitHasItsCellOfTheLayout) {
    for (const LayoutCase& c : layoutCases) {
        EXPECT_TRUE(sameRect(c.sprite, c.cell))
            << c.name << ": " << describe(c.sprite) << " instead of " << describe(c.cell);
    }
}

// ---- drawing -------------------------------------------------------------------------------

class DrawingTest : public testing::Test {
  protected:
    void SetUp() override {
        // As during play: SDL's own pointer, drawn into the screen without a window manager,
        // would cover the pixels under test.
        SDL_ShowCursor(SDL_DISABLE);
        // A colour the atlas is unlikely to use, so that every drawn pixel shows.
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
        // Marks of earlier tests must not leak into this one.
        reloadBackground();
    }
};

TEST_F(DrawingTest, MagentaIsNeverDrawn) {
    int keyedPixels = 0;
    SDL_Surface* atlas = atlasPixels();
    for (const SDL_Rect& sprite : allSprites) {
        for (int y = 0; y < sprite.h; ++y) {
            for (int x = 0; x < sprite.w; ++x) {
                keyedPixels += isKeyColour(pixelAt(atlas, sprite.x + x, sprite.y + y));
            }
        }
    }
    ASSERT_GT(keyedPixels, 0) << "the atlas has no transparent pixels to test with";

    for (const SDL_Rect& sprite : allSprites) {
        SCOPED_TRACE(describe(sprite));
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
        const SurfacePtr before = snapshot(screen);
        drawSprite(screen, sprite, 200, 150);
        EXPECT_TRUE(showsPicture(screen, before.get(), {{sprite, 200, 150}}));
    }
}

// Drawn from an atlas whose every pixel differs, each sprite shows exactly its own cell.
TEST_F(DrawingTest, EverySpriteIsCutFromItsCellOfTheLayout) {
    const UniqueAtlasInUse atlas;
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
        const SurfacePtr before = snapshot(screen);
        drawSprite(screen, c.sprite, 200, 150);
        EXPECT_TRUE(showsPicture(screen, before.get(), {{c.cell, 200, 150}}));
    }
}

TEST_F(DrawingTest, DrawSpriteReturnsTheClippedRectangle) {
    struct Case {
        int x, y;
        SDL_Rect drawn;
    };
    const Case cases[] = {
        {283, 335, makeRect(283, 335, 73, 30)},
        {600, 470, makeRect(600, 470, 40, 10)},
        {-10, -20, makeRect(0, 0, 63, 10)},
    };
    for (const Case& c : cases) {
        const SDL_Rect drawn = drawSprite(screen, quitButtonRect, c.x, c.y);
        EXPECT_TRUE(sameRect(drawn, c.drawn))
            << "at (" << c.x << ", " << c.y << "): " << describe(drawn);
    }
}

struct StampCase {
    const char* name;
    void (*stamp)(int, int);
    SDL_Rect sprite;
    int dx, dy; // where the sprite's corner goes, relative to the given point
};

const StampCase stampCases[] = {
    {"crater", stampCrater, craterRect, -6, -5},
    {"wreck", stampWreck, wreckRect, 5, 10},
    {"remains", stampRemains, remainsRect, 0, 5},
    {"bulletMark", stampBulletMark, bulletMarkRect, -2, -4},
};

void PrintTo(const StampCase& c, std::ostream* out) {
    *out << c.name;
}

// Drawn from an atlas whose every pixel differs, a stamp cut from a wrong cell shows.
class StampTest : public DrawingTest, public testing::WithParamInterface<StampCase> {
    UniqueAtlasInUse atlas;
};

TEST_P(StampTest, DrawsIntoTheBackgroundAtItsOffset) {
    const StampCase& c = GetParam();
    const SurfacePtr screenBefore = snapshot(screen);
    const SurfacePtr before = snapshot(background);
    c.stamp(300, 310);
    EXPECT_FALSE(showsPicture(background, before.get(), {})) << "the stamp drew nothing";
    EXPECT_TRUE(showsPicture(background, before.get(), {{c.sprite, 300 + c.dx, 310 + c.dy}}));
    // A stamp is a lasting mark: the screen only shows it once the frame copies the background.
    EXPECT_TRUE(showsPicture(screen, screenBefore.get(), {}));
}

TEST_P(StampTest, IsClippedAtTheEdgesWithoutWrapping) {
    const StampCase& c = GetParam();
    // Half of the sprite beyond the top-left corner, then beyond the bottom-right one.
    const int halfW = c.sprite.w / 2, halfH = c.sprite.h / 2;
    const int corners[][2] = {{-halfW, -halfH}, {background->w - halfW, background->h - halfH}};
    for (const auto& corner : corners) {
        SCOPED_TRACE("corner at (" + std::to_string(corner[0]) + ", " + std::to_string(corner[1]) +
                     ")");
        const SurfacePtr before = snapshot(background);
        c.stamp(corner[0] - c.dx, corner[1] - c.dy);
        EXPECT_FALSE(showsPicture(background, before.get(), {})) << "the visible part is empty";
        EXPECT_TRUE(showsPicture(background, before.get(), {{c.sprite, corner[0], corner[1]}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampTest, testing::ValuesIn(stampCases),
                         [](const testing::TestParamInfo<StampCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
