#include "playfield/ground.h"

#include "numbers/single.h"

namespace {

// The ground's right edge runs from (250, 250) down to (457, 480) on the picture: 180 pixels to
// the right over the 200 rows below the horizon. Computed in single precision, division first,
// so that the cursor and the shots agree on every pixel.
constexpr int horizonRow = 250;
constexpr int edgeTopX = 250;
constexpr float edgeRows = 200.0f;
constexpr float edgeRun = 180.0f;

// Grenades cannot be thrown onto the strip along the left edge.
constexpr int throwLeftLimit = 60;

} // namespace

bool onGround(int x, int y) {
    if (y <= horizonRow) {
        return false;
    }
    const float depth = singleDiv(single(static_cast<float>(y - horizonRow)), edgeRows);
    const int edge = edgeTopX + static_cast<int>(singleMul(depth, edgeRun));
    return x <= edge;
}

bool canThrowAt(int x, int y) {
    return onGround(x, y) && x > throwLeftLimit;
}
