// Where things are on the 640x480 playfield, as the generator paints them: the game's places
// (playfield/geometry.h, hud/hud_layout.h) under the names the painters use.
#pragma once

#include "atlas.h"
#include "canvas.h"

#include "hud/hud_layout.h"
#include "playfield/geometry.h"

namespace assets::playfield {

constexpr int width = ::playfield::width;
constexpr int height = ::playfield::height;

// Shots above this row hit nothing; the ground starts below it.
constexpr int horizon = ::playfield::horizonRow;

// Ground lies left of the battlefield's right edge.
inline int groundEdgeX(int y) {
    return ::playfield::groundEdgeX(y);
}

// The round ends when an enemy reaches the breach line.
inline int breachX(int y) {
    return ::playfield::breachX(y);
}

// The two oil plumes of the round's end rise from these points.
constexpr int wellX = ::playfield::derrickFountain.x;
constexpr int wellY = ::playfield::derrickFountain.y;
constexpr int stackX = ::playfield::tankFountain.x;
constexpr int stackY = ::playfield::tankFountain.y;

// The digits of a HUD counter: the field right of its corner, nine digits wide.
constexpr Box counterField(hudLayout::Corner corner) {
    const Box digit = atlas::digit(0);
    return {corner.x + digit.w, corner.y, hudLayout::counterDigits * digit.w, digit.h};
}
constexpr Box killsField = counterField(hudLayout::killsCounter);
constexpr Box pointsField = counterField(hudLayout::pointsCounter);
constexpr Box bestKillsField = counterField(hudLayout::bestKillsCounter);
constexpr Box bestPointsField = counterField(hudLayout::bestPointsCounter);

} // namespace assets::playfield
