#include "game_fixture.h"

#include "fx/effects.h"
#include "game/waves.h"
#include "game/weapons.h"
#include "sprites/atlas.h"

#include <iterator>
#include <vector>

namespace {

struct WaveCase {
    uint16_t kills;
    int heavyAdded;
    int lightAdded;
    bool bonusShown;
};

constexpr WaveCase waveCases[] = {
    {0, 1, 2, true},   {1, 0, 1, false},  {3, 0, 2, false},  {5, 1, 1, false},
    {15, 1, 2, false}, {100, 1, 1, true}, {300, 1, 2, true}, {65535, 1, 2, false},
};

using SpawnWaveTest = GameTest;

// What the first five values after std::srand(32) give as an enemy row, a crate x and a crate
// y, worked out once from the random coordinate rule. Wherever a wave places its crate, that place
// moves if either span were one off or if y were drawn before x.
constexpr unsigned crateSeed = 32;
constexpr int rowOfDraw[] = {363, 393, 389, 396, 413};
constexpr int crateXOfDraw[] = {164, 239, 229, 246, 289};
constexpr int crateYOfDraw[] = {371, 388, 386, 390, 400};

TEST_F(SpawnWaveTest, AddsWhatTheKillCountCallsForAtTheLeftEdge) {
    for (const WaveCase& c : waveCases) {
        SCOPED_TRACE(c.kills);
        SetUp();
        // Enemies already walking stay in front of the new ones.
        heavyEnemies = {{100, 320, 2}};
        lightEnemies = {{120, 330, 0}};
        kills = c.kills;

        // The draws in the order the wave uses them: vehicle row, soldier rows, crate x, crate y.
        std::srand(crateSeed);
        int drawn = 0;
        const uint32_t before = SDL_GetTicks();
        spawnWave();
        const uint32_t after = SDL_GetTicks();

        ASSERT_EQ(heavyEnemies.size(), 1u + c.heavyAdded);
        EXPECT_EQ(heavyEnemies.front().x, 100);
        EXPECT_EQ(heavyEnemies.front().hits, 2);
        if (c.heavyAdded == 1) {
            const Enemy& added = heavyEnemies.back();
            EXPECT_EQ(added.x, -34);
            EXPECT_EQ(added.y, rowOfDraw[drawn++]);
            EXPECT_EQ(added.hits, 0);
        }
        ASSERT_EQ(lightEnemies.size(), 1u + c.lightAdded);
        EXPECT_EQ(lightEnemies.front().x, 120);
        for (auto e = std::next(lightEnemies.begin()); e != lightEnemies.end(); ++e) {
            EXPECT_EQ(e->x, -10);
            EXPECT_EQ(e->y, rowOfDraw[drawn++]);
            EXPECT_GE(e->y, 310);
            EXPECT_LE(e->y, 430);
            EXPECT_EQ(e->hits, 0);
        }
        EXPECT_EQ(bonusVisible, c.bonusShown ? 1 : 0);
        if (c.bonusShown) {
            EXPECT_EQ(bonusX, crateXOfDraw[drawn++]);
            EXPECT_EQ(bonusY, crateYOfDraw[drawn++]);
            EXPECT_GE(bonusDeadline, before + 5000);
            EXPECT_LE(bonusDeadline, after + 5000);
        }
        EXPECT_EQ(kills, c.kills);
    }
}

TEST_F(SpawnWaveTest, VisibleBonusIsMovedAndGivenANewDeadline) {
    bonusVisible = 1;
    bonusX = 5;
    bonusY = 6;
    bonusDeadline = 1;
    std::srand(crateSeed);
    const uint32_t before = SDL_GetTicks();
    spawnWave(); // a vehicle and two soldiers first
    EXPECT_EQ(bonusVisible, 1);
    EXPECT_EQ(bonusX, crateXOfDraw[3]);
    EXPECT_EQ(bonusY, crateYOfDraw[4]);
    EXPECT_GE(bonusDeadline, before + 5000);
}

TEST_F(SpawnWaveTest, KillNumber65536WrapsToZeroAndBringsTheFirstWaveAgain) {
    kills = 65535;
    lightEnemies = {{100, 400, 0}};
    // The kill's blood comes first (115 particles of four draws each), then the wave: vehicle
    // row, two soldier rows, the crate. After std::srand(5) that puts the crate at (278, 396),
    // worked out once from the rules; a place that moves if either span were one off or if y
    // were drawn before x.
    std::srand(5);
    shootAt(105, 405);
    EXPECT_EQ(kills, 0);
    ASSERT_EQ(heavyEnemies.size(), 1u);
    EXPECT_EQ(heavyEnemies.front().x, -34);
    ASSERT_EQ(lightEnemies.size(), 2u);
    for (const Enemy& e : lightEnemies) {
        EXPECT_EQ(e.x, -10);
    }
    EXPECT_EQ(bonusVisible, 1);
    EXPECT_EQ(bonusX, 278);
    EXPECT_EQ(bonusY, 396);
}

// --- Drawing and animation ---

constexpr SDL_Rect heavyCell(int frame) {
    return atlasRect(atlasLayout::frameOf(atlasLayout::heavyEnemy, frame));
}
constexpr SDL_Rect lightCell(int frame) {
    return atlasRect(atlasLayout::frameOf(atlasLayout::lightEnemy, frame));
}

class DrawEnemiesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        expected = snapshot(screen);
    }
    SurfacePtr expected;
};

struct ClockCase {
    uint32_t mark;
    uint32_t now;
    bool fires;
};

// The clock fires only once mark + 100 lies strictly before now.
constexpr ClockCase clockCases[] = {
    {1000, 1099, false}, {1000, 1100, false}, {1000, 1101, true}, {0, 5000, true}, {0, 100, false},
};

TEST_F(DrawEnemiesTest, EachAnimationClockStepsItsFrameAndRestartsFromNow) {
    for (const ClockCase& c : clockCases) {
        SCOPED_TRACE(c.now);
        // Last frame of each strip, so that a step also shows the wrap to frame 0.
        heavyFrame = 1;
        heavyFrameTime = c.mark;
        lightFrame = 4;
        lightFrameTime = c.mark;
        drawEnemies(c.now);
        EXPECT_EQ(heavyFrame, c.fires ? 0 : 1);
        EXPECT_EQ(lightFrame, c.fires ? 0 : 4);
        EXPECT_EQ(heavyFrameTime, c.fires ? c.now : c.mark);
        EXPECT_EQ(lightFrameTime, c.fires ? c.now : c.mark);
    }
}

TEST_F(DrawEnemiesTest, FramesCountUpOneAtATime) {
    uint32_t now = 1000;
    const uint8_t lightSeen[] = {1, 2, 3, 4, 0, 1};
    const uint8_t heavySeen[] = {1, 0, 1, 0, 1, 0};
    for (int step = 0; step < 6; ++step) {
        now += 101;
        drawEnemies(now);
        EXPECT_EQ(lightFrame, lightSeen[step]);
        EXPECT_EQ(heavyFrame, heavySeen[step]);
    }
}

TEST_F(DrawEnemiesTest, ClocksRunIndependently) {
    heavyFrameTime = 1000;
    lightFrameTime = 900;
    drawEnemies(1050);
    EXPECT_EQ(heavyFrame, 0);
    EXPECT_EQ(lightFrame, 1);
    EXPECT_EQ(lightFrameTime, 1050u);
    EXPECT_EQ(heavyFrameTime, 1000u);
}

TEST_F(DrawEnemiesTest, EveryEnemyIsDrawnFromItsKindsCurrentFrame) {
    for (int h = 0; h < 2; ++h) {
        for (int l = 0; l < 5; ++l) {
            SCOPED_TRACE(testing::Message() << "heavy frame " << h << ", light frame " << l);
            SDL_BlitSurface(background, nullptr, screen, nullptr);
            heavyEnemies = {{100, 320, 0}, {-20, 400, 0}};
            lightEnemies = {{300, 330, 0}, {200, 410, 0}, {-4, 350, 0}};
            heavyFrame = static_cast<uint8_t>(h);
            lightFrame = static_cast<uint8_t>(l);
            heavyFrameTime = lightFrameTime = 5000; // no step in this frame
            drawEnemies(5000);

            SurfacePtr want = snapshot(background);
            for (const Enemy& e : heavyEnemies) {
                blitCell(want.get(), heavyCell(h), e.x, e.y);
            }
            for (const Enemy& e : lightEnemies) {
                blitCell(want.get(), lightCell(l), e.x, e.y);
            }
            EXPECT_EQ(differingPixels(screen, want.get()), 0);
        }
    }
}

TEST_F(DrawEnemiesTest, FramesOfAStripLookDifferent) {
    // Otherwise the frame test above could not tell a wrong cell from the right one.
    for (int f = 1; f < 5; ++f) {
        SurfacePtr a = snapshot(background);
        SurfacePtr b = snapshot(background);
        blitCell(a.get(), lightCell(0), 100, 300);
        blitCell(b.get(), lightCell(f), 100, 300);
        EXPECT_GT(differingPixels(a.get(), b.get()), 0) << f;
    }
    SurfacePtr a = snapshot(background);
    SurfacePtr b = snapshot(background);
    blitCell(a.get(), heavyCell(0), 100, 300);
    blitCell(b.get(), heavyCell(1), 100, 300);
    EXPECT_GT(differingPixels(a.get(), b.get()), 0);
}

TEST_F(DrawEnemiesTest, SoldiersAreDrawnOverVehicles) {
    heavyEnemies = {{200, 350, 0}};
    lightEnemies = {{210, 352, 0}};
    heavyFrameTime = lightFrameTime = 5000;
    drawEnemies(5000);

    SurfacePtr lightOnTop = snapshot(background);
    blitCell(lightOnTop.get(), heavyCell(0), 200, 350);
    blitCell(lightOnTop.get(), lightCell(0), 210, 352);
    SurfacePtr heavyOnTop = snapshot(background);
    blitCell(heavyOnTop.get(), lightCell(0), 210, 352);
    blitCell(heavyOnTop.get(), heavyCell(0), 200, 350);
    ASSERT_GT(differingPixels(lightOnTop.get(), heavyOnTop.get()), 0);
    EXPECT_EQ(differingPixels(screen, lightOnTop.get()), 0);
}

// --- Walking and the breach line ---

using AdvanceEnemiesTest = GameTest;

TEST_F(AdvanceEnemiesTest, StepsOnePixelOnlyAfterMoreThan100Ms) {
    for (const ClockCase& c : clockCases) {
        SCOPED_TRACE(c.now);
        heavyEnemies = {{-34, 320, 0}};
        lightEnemies = {{-10, 330, 0}, {50, 400, 0}};
        advanceTime = c.mark;
        advanceEnemies(c.now);
        const int step = c.fires ? 1 : 0;
        EXPECT_EQ(heavyEnemies.front().x, -34 + step);
        EXPECT_EQ(lightEnemies.front().x, -10 + step);
        EXPECT_EQ(lightEnemies.back().x, 50 + step);
        EXPECT_EQ(advanceTime, c.fires ? c.now : c.mark);
        EXPECT_EQ(roundOver, 0);
    }
}

TEST_F(AdvanceEnemiesTest, EveryEnemyStillStepsAfterTheFirstBreach) {
    heavyEnemies = {{289, 310, 0}, {0, 350, 3}};
    lightEnemies = {{389, 430, 0}, {-10, 400, 0}};
    advanceEnemies(1000);
    EXPECT_EQ(roundOver, 1);
    EXPECT_EQ(heavyEnemies.front().x, 290);
    EXPECT_EQ(heavyEnemies.back().x, 1);
    EXPECT_EQ(heavyEnemies.back().hits, 3);
    EXPECT_EQ(lightEnemies.front().x, 390);
    EXPECT_EQ(lightEnemies.back().x, -9);
    EXPECT_EQ(heavyEnemies.front().y, 310);
}

TEST_F(AdvanceEnemiesTest, RoundOverStaysSetAndEnemiesWalkOnThroughTheLine) {
    roundOver = 1;
    lightEnemies = {{400, 310, 0}};
    advanceEnemies(1000);
    EXPECT_EQ(roundOver, 1);
    EXPECT_EQ(lightEnemies.front().x, 401);
}

TEST_F(AdvanceEnemiesTest, AStepShortOfTheLineDoesNotEndTheRound) {
    lightEnemies = {{288, 310, 0}, {338, 370, 0}, {388, 430, 0}};
    advanceEnemies(1000);
    EXPECT_EQ(roundOver, 0);
}

struct BreachCase {
    int x;
    int y;
    bool breaching;
};

// Beyond the bottom row single precision shows: (436 - 310) / 120 * 100 gives 104 where exact
// arithmetic gives 105, and at 448 it gives 115 where double precision gives 114.
constexpr BreachCase breachCases[] = {
    {290, 310, true},  {289, 310, false}, {340, 370, true},  {339, 370, false}, {390, 430, true},
    {389, 430, false}, {299, 321, true},  {298, 321, false}, {290, 311, true},  {1000, 400, true},
    {-10, 310, false}, {394, 436, true},  {393, 436, false}, {405, 448, true},  {404, 448, false},
};

TEST(BreachLine, RunsFrom290AtTheTopRowTo390AtTheBottomRow) {
    for (const BreachCase& c : breachCases) {
        EXPECT_EQ(isBreaching(c.x, c.y), c.breaching) << c.x << ", " << c.y;
    }
}

} // namespace
