// The sprite atlas "bitmaps.png": where the game cuts each sprite from, and the sprites.
// The places are fixed by the game's code; the pictures are ours to draw.
#pragma once

#include "canvas.h"

namespace assets::atlas {

constexpr int width = 150;
constexpr int height = 204;

constexpr Box quitButton{40, 144, 73, 30};
constexpr Box newGameButton{0, 174, 131, 30};
constexpr Box throwCursor{19, 140, 21, 21};
constexpr Box bonus{106, 100, 14, 9};
constexpr Box crater{0, 140, 19, 15};
constexpr Box grenade{143, 121, 7, 16};
constexpr Box grenadeIcon{120, 100, 9, 21};
constexpr Box remains{106, 120, 8, 9};
constexpr Box bulletMark{102, 120, 4, 9};
constexpr Box wreck{78, 120, 24, 9};
// Animated sprites: frame f lies f widths to the right of frame 0.
constexpr Box lightEnemy{78, 129, 10, 15};
constexpr int lightEnemyFrames = 5;
constexpr Box heavyEnemy{0, 120, 34, 20};
constexpr int heavyEnemyFrames = 2;
// Digit d is the d-th tenth of the strip.
constexpr Box digitStrip{0, 100, 100, 20};
constexpr int digitWidth = digitStrip.w / 10;
constexpr Box crosshair{129, 100, 21, 21};
constexpr Box gameOver{0, 0, 150, 100};

// Frame `frame` of an animated sprite whose frame 0 is `first`.
constexpr Box frameOf(Box first, int frame) {
    return {first.x + frame * first.w, first.y, first.w, first.h};
}

// The whole atlas, magenta wherever no sprite is.
Canvas makeAtlas();

// The sprite painters, each drawing into its box of `canvas` (which starts magenta).
void drawLightEnemy(Canvas& canvas, Box box, int frame);
void drawHeavyEnemy(Canvas& canvas, Box box, int frame);
void drawDigit(Canvas& canvas, Box box, int digit);
void drawGameOverTitle(Canvas& canvas, Box box);
void drawButton(Canvas& canvas, Box box, const char* label);
void drawCrosshair(Canvas& canvas, Box box);
void drawThrowCursor(Canvas& canvas, Box box);
void drawGrenade(Canvas& canvas, Box box);
void drawGrenadeIcon(Canvas& canvas, Box box);
void drawBonusCrate(Canvas& canvas, Box box);
void drawCrater(Canvas& canvas, Box box);
void drawWreck(Canvas& canvas, Box box);
void drawRemains(Canvas& canvas, Box box);
void drawBulletMark(Canvas& canvas, Box box);

} // namespace assets::atlas
