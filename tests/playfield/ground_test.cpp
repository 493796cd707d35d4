// The ground zone: where shots hit the dirt and where grenades may be thrown.
#include "playfield/ground.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GroundCase {
    int x, y;
    bool ground;
    bool throwable;
};

// The right edge is 250 + trunc((y - 250) / 200 * 180) in single precision, division first.
constexpr GroundCase groundCases[] = {
    {100, 250, false, false}, // the horizon row itself is not ground
    {0, 250, false, false},
    {61, 251, true, true},
    {60, 300, true, false}, // the strip along the left edge takes shots but no grenades
    {0, 300, true, false},
    {250, 251, true, true}, // the edge starts at x 250
    {251, 251, false, false},
    // 130 / 200 * 180 is 116.99999 in single precision, not 117.
    {366, 380, true, true},
    {367, 380, false, false},
    {430, 450, true, true},
    {431, 450, false, false},
    // 210 / 200 * 180 is 188.99999 in single precision.
    {438, 460, true, true},
    {439, 460, false, false},
    {456, 479, true, true}, // the bottom row of the screen: 229 / 200 * 180 = 206.1
    {457, 479, false, false},
};

TEST(Playfield, GroundAndThrowZoneEdges) {
    for (const GroundCase& c : groundCases) {
        SCOPED_TRACE("(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        EXPECT_EQ(onGround(c.x, c.y), c.ground);
        EXPECT_EQ(canThrowAt(c.x, c.y), c.throwable);
    }
}

} // namespace
