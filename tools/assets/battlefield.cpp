// The ground the enemies cross, and the sandbag line in front of the oil works where they
// break through.
#include "background.h"

#include "palette.h"
#include "playfield.h"
#include "random.h"

namespace assets {

namespace {

namespace p = palette;
namespace pf = playfield;

constexpr int tuftCount = 260;
constexpr int stoneCount = 70;

// 0 at the horizon, 1 at the bottom of the screen: things shrink and pale with distance.
float nearness(int y) {
    return static_cast<float>(y - pf::horizon) / static_cast<float>(pf::height - pf::horizon);
}

// Patches of soil a few dozen pixels across, wider apart than they are high, as seen on a
// plain from a low angle.
float patchiness(int x, int y) {
    const int cellX = x / 37;
    const int cellY = y / 13;
    const float fx = static_cast<float>(x % 37) / 37.0f;
    const float fy = static_cast<float>(y % 13) / 13.0f;
    const float top =
        grain(cellX, cellY, 7) + (grain(cellX + 1, cellY, 7) - grain(cellX, cellY, 7)) * fx;
    const float bottom = grain(cellX, cellY + 1, 7) +
                         (grain(cellX + 1, cellY + 1, 7) - grain(cellX, cellY + 1, 7)) * fx;
    return top + (bottom - top) * fy;
}

void paintTuft(Canvas& canvas, int x, int y, int height) {
    for (int blade = -1; blade <= 1; ++blade) {
        const int tip = y - height + (blade == 0 ? 0 : 1);
        canvas.line(x + blade, y, x + 2 * blade, tip, blade < 0 ? p::grass : p::grassLight);
    }
    canvas.set(x, y + 1, p::dirt[0]);
}

void paintStone(Canvas& canvas, int x, int y, int size) {
    canvas.ellipse(x, y + 1, size + 1, size / 2 + 1, p::dirt[0]); // its shadow
    canvas.ellipse(x, y, size, size / 2 + 1, p::stoneShade);
    canvas.ellipse(x - 1, y - 1, size - 1, size / 2, p::stone);
}

} // namespace

void paintBattlefield(Canvas& canvas) {
    for (int y = pf::horizon; y < pf::height; ++y) {
        const float depth = nearness(y);
        for (int x = 0; x < pf::width; ++x) {
            const float soil = patchiness(x, y);
            const float position =
                2.7f - 1.9f * depth + (soil - 0.5f) * 1.4f + (grain(x, y, 3) - 0.5f) * 0.7f;
            Rgb colour = rampColour(p::dirt, position, x, y);
            if (soil > 0.68f && grain(x, y, 5) < (soil - 0.68f) * 3.0f) {
                colour = grain(x, y, 6) < 0.5f ? p::grass : p::grassLight;
            }
            canvas.set(x, y, colour);
        }
    }
    Random random(0x6a55u);
    for (int i = 0; i < tuftCount; ++i) {
        const int y = random.between(pf::horizon + 4, pf::height - 2);
        const int x = random.between(0, pf::groundEdgeX(y) - 8);
        paintTuft(canvas, x, y, 2 + static_cast<int>(nearness(y) * 4.0f));
    }
    for (int i = 0; i < stoneCount; ++i) {
        const int y = random.between(pf::horizon + 6, pf::height - 3);
        const int x = random.between(0, pf::groundEdgeX(y) - 10);
        paintStone(canvas, x, y, 1 + static_cast<int>(nearness(y) * 3.0f));
    }
}

void paintSandbags(Canvas& canvas) {
    // Light enemies stop with their front on the bags: the bag face lies one sprite width
    // beyond the breach line, measured at the row where their feet touch the ground.
    constexpr int soldierWidth = 10;
    constexpr int soldierHeight = 15;
    constexpr int firstGroundRow = 286;
    constexpr int bagStep = 5;
    constexpr int courses = 3;
    constexpr int courseHeight = 4;
    for (int ground = firstGroundRow; ground < pf::height + 6; ground += bagStep) {
        const int face = pf::breachX(ground - soldierHeight) + soldierWidth;
        const int rx = 4 + static_cast<int>(nearness(ground) * 2.0f);
        for (int course = 0; course < courses; ++course) {
            const int stagger = course % 2 == 0 ? 0 : 2;
            const int cx = face + rx + stagger;
            const int cy = ground - course * courseHeight;
            canvas.ellipse(cx, cy, rx + 1, 3, p::ink);
            canvas.ellipse(cx, cy, rx, 2, p::burlapShade);
            canvas.ellipse(cx - 1, cy - 1, rx - 1, 1, p::burlap);
            canvas.set(cx - 2, cy - 2, p::burlapLight);
            canvas.set(cx - 1, cy - 2, p::burlapLight);
        }
    }
}

} // namespace assets
