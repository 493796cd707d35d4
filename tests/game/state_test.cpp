#include "game_fixture.h"

#include "game/weapons.h"

#include <vector>

namespace {

struct CoordRange {
    int base;
    int span;
};

// Every random position the game draws.
constexpr CoordRange gameRanges[] = {
    {310, 120}, // enemy rows
    {-100, 90}, // soldiers blown back
    {-100, 70}, // vehicles blown back
    {30, 300},  // crate x
    {340, 70},  // crate y
    {421, 203}, // round-end salvo x
    {327, 35},  // round-end salvo y
};

// Long enough that every range meets draws where single and double precision disagree.
constexpr int drawsPerRange = 1000000;

using RandomCoordTest = GameTest;

TEST_F(RandomCoordTest, ScalesEachDrawInSinglePrecisionAndTruncates) {
    for (const CoordRange& range : gameRanges) {
        std::srand(seed);
        std::vector<int> draws(drawsPerRange);
        for (int& draw : draws) {
            draw = std::rand();
        }
        std::srand(seed);
        int doublePrecisionWouldDiffer = 0;
        for (int draw : draws) {
            const int expected = coordFromDraw(draw, range.base, range.span);
            const int got = randomCoord(range.base, range.span);
            if (got != expected) {
                FAIL() << "randomCoord(" << range.base << ", " << range.span
                       << ") with rand() = " << draw << ": expected " << expected << ", got "
                       << got;
            }
            const double exact = double(draw) * range.span / 2147483648.0 + range.base;
            doublePrecisionWouldDiffer += static_cast<int>(exact) != expected ? 1 : 0;
        }
        // The run must contain the draws that tell single precision from double.
        EXPECT_GT(doublePrecisionWouldDiffer, 0) << range.base << ", " << range.span;
    }
}

// The counters wrap at their width; a blast kill and a blast pick-up show it.
struct WrapCase {
    uint16_t killsBefore;
    uint16_t pointsBefore;
    uint8_t grenadesBefore;
    uint16_t killsAfter;
    uint16_t pointsAfter;
    uint8_t grenadesAfter;
};

constexpr WrapCase wrapCases[] = {
    {65535, 65530, 255, 0, 4, 2},
    {65534, 65535, 253, 65535, 9, 0},
    {7, 70, 1, 8, 80, 4},
};

using CounterTest = GameTest;

TEST_F(CounterTest, KillsAndPointsWrapAt16BitsGrenadesAt8Bits) {
    for (const WrapCase& c : wrapCases) {
        lightEnemies = {{200, 400, 0}};
        bonusVisible = 1;
        bonusX = 210;
        bonusY = 405;
        kills = c.killsBefore;
        points = c.pointsBefore;
        grenades = c.grenadesBefore;
        explodeAt(205, 402);
        EXPECT_EQ(kills, c.killsAfter);
        EXPECT_EQ(points, c.pointsAfter);
        EXPECT_EQ(grenades, c.grenadesAfter);
    }
}

} // namespace
