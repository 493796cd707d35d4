// Where things are on the 640x480 playfield picture "background.png": the ground that shots hit
// and grenades fall on, the rows the enemies walk on, the breach line in front of the oil works,
// and the oil works' wells and yard. A plain header: the game plays by these places, the data
// generator paints the picture to match them, and the tests read them.
#pragma once

#include "numbers/single.h"

namespace playfield {

struct Point {
    int x, y;
};

inline constexpr int width = 640;
inline constexpr int height = 480;

// The ground lies below the horizon row and left of its edge, which runs from (250, 250) down to
// (457, 480): 180 pixels to the right over the 200 rows below the horizon. Computed in single
// precision, division first, so that the cursor, the shots and the picture agree on every pixel.
inline constexpr int horizonRow = 250;
inline constexpr int groundEdgeTopX = 250;
inline constexpr float groundEdgeRows = 200.0f;
inline constexpr float groundEdgeRun = 180.0f;
inline int groundEdgeX(int y) {
    const float depth = singleDiv(single(static_cast<float>(y - horizonRow)), groundEdgeRows);
    return groundEdgeTopX + static_cast<int>(singleMul(depth, groundEdgeRun));
}

// Grenades cannot be thrown onto the strip along the left edge, up to this column.
inline constexpr int throwLeftLimit = 60;

// Enemies walk in rows whose tops lie from 310 down to 429.
inline constexpr int firstEnemyRow = 310;
inline constexpr int enemyRowSpan = 120;

// The breach line runs from (290, 310) to (390, 430), in front of the oil works: an enemy whose
// left edge reaches it ends the round.
inline constexpr int breachTopX = 290;
inline constexpr float breachRun = 100.0f;
inline int breachX(int y) {
    const float depth = singleDiv(single(static_cast<float>(y - firstEnemyRow)),
                                  single(static_cast<float>(enemyRowSpan)));
    return breachTopX + static_cast<int>(singleMul(depth, breachRun));
}

// The round end's oil fountains rise from the derrick and the tank of the oil works.
inline constexpr Point derrickFountain{432, 270};
inline constexpr Point tankFountain{541, 275};

// The round end's explosions land in the works' yard: x from 421 and y from 327, over these
// spans.
inline constexpr int worksX = 421, worksSpanX = 203;
inline constexpr int worksY = 327, worksSpanY = 35;

} // namespace playfield
