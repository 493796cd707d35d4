#include "game_fixture.h"

#include "game/weapons.h"

#include <vector>

namespace {

// What randomCoord gives for each random position of the game after std::srand(seed), worked out
// once from the rule: the first three values; the first one where scaling the draw in double
// precision instead of single would give one more; and the sum of the first million values, which
// single precision alone gives.
struct CoordGolden {
    int base;
    int span;
    int first[3];
    int tellingDraw; // how many values come before it
    int telling;
    long long sumOfMillion;
};

constexpr CoordGolden coordGoldens[] = {
    {310, 120, {407, 368, 364}, 14521, 334, 369501132},  // enemy rows
    {-100, 90, {-26, -56, -59}, 143464, -81, -54499116}, // soldiers blown back
    {-100, 70, {-43, -65, -68}, 47163, -73, -64499522},  // vehicles blown back
    {30, 300, {273, 175, 165}, 61888, 188, 179502505},   // crate x
    {340, 70, {396, 374, 371}, 8428, 357, 374500498},    // crate y
    {421, 203, {585, 519, 512}, 26909, 599, 522001573},  // round-end salvo x
    {327, 35, {355, 344, 342}, 14521, 334, 344000479},   // round-end salvo y
};

constexpr int million = 1000000;

using RandomCoordTest = GameTest;

TEST_F(RandomCoordTest, ScalesEachDrawInSinglePrecisionAndTruncates) {
    for (const CoordGolden& c : coordGoldens) {
        SCOPED_TRACE(testing::Message() << "randomCoord(" << c.base << ", " << c.span << ")");
        std::srand(seed);
        long long sum = 0;
        for (int drawn = 0; drawn < million; ++drawn) {
            const int got = randomCoord(c.base, c.span);
            sum += got;
            if (drawn < 3) {
                EXPECT_EQ(got, c.first[drawn]) << "draw " << drawn;
            }
            if (drawn == c.tellingDraw) {
                EXPECT_EQ(got, c.telling) << "draw " << drawn;
            }
        }
        EXPECT_EQ(sum, c.sumOfMillion);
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
