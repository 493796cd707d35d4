// Where things are on the 640x480 playfield: the game's code fixes these places, and the
// background is painted so that each one shows what it does.
#pragma once

#include "canvas.h"

namespace assets::playfield {

constexpr int width = 640;
constexpr int height = 480;

// Shots above this row hit nothing; the ground starts below it.
constexpr int horizon = 250;

// The battlefield's right edge runs from (250, 250) to (457, 480): ground lies left of it.
inline int groundEdgeX(int y) {
    return 250 + static_cast<int>(static_cast<float>(y - horizon) / 200.0f * 180.0f);
}

// Enemies walk in rows whose sprite tops lie from 310 to 430, and the round ends when one
// reaches the breach line from (290, 310) to (390, 430).
constexpr int firstRow = 310;
constexpr int lastRow = 430;
inline int breachX(int y) {
    return 290 + static_cast<int>(static_cast<float>(y - firstRow) / 120.0f * 100.0f);
}

// Grenades fall only where x > 60.
constexpr int throwLimitX = 60;

// The two oil plumes of the round's end rise from these points.
constexpr int wellX = 432;
constexpr int wellY = 270;
constexpr int stackX = 541;
constexpr int stackY = 275;

// The end-of-round explosions land in this part of the plant.
constexpr Box plant{421, 327, 209, 46};

// Digit fields of the HUD (kills, points, best kills, best points), and the corner where the
// grenade icons are lined up.
constexpr Box killsField{500, 40, 90, 20};
constexpr Box pointsField{500, 100, 90, 20};
constexpr Box bestKillsField{30, 40, 90, 20};
constexpr Box bestPointsField{30, 100, 90, 20};
constexpr Box grenadeCorner{586, 450, 34, 21};

} // namespace assets::playfield
