// The sprite atlas "bitmaps.png": the sprites, painted into the cells the game cuts them from.
// The cells are the game's (sprites/atlas_layout.h); the pictures are ours to draw.
#pragma once

#include "canvas.h"

#include "sprites/atlas_layout.h"

namespace assets::atlas {

constexpr int width = atlasLayout::width;
constexpr int height = atlasLayout::height;

constexpr Box boxOf(atlasLayout::Cell cell) {
    return {cell.x, cell.y, cell.w, cell.h};
}

constexpr Box quitButton = boxOf(atlasLayout::quitButton);
constexpr Box newGameButton = boxOf(atlasLayout::newGameButton);
constexpr Box throwCursor = boxOf(atlasLayout::throwCursor);
constexpr Box bonus = boxOf(atlasLayout::bonus);
constexpr Box crater = boxOf(atlasLayout::crater);
constexpr Box grenade = boxOf(atlasLayout::grenade);
constexpr Box grenadeIcon = boxOf(atlasLayout::grenadeIcon);
constexpr Box remains = boxOf(atlasLayout::remains);
constexpr Box bulletMark = boxOf(atlasLayout::bulletMark);
constexpr Box wreck = boxOf(atlasLayout::wreck);
constexpr Box crosshair = boxOf(atlasLayout::crosshair);
constexpr Box gameOver = boxOf(atlasLayout::gameOver);
constexpr int lightEnemyFrames = atlasLayout::lightEnemyFrames;
constexpr int heavyEnemyFrames = atlasLayout::heavyEnemyFrames;
constexpr int digitCount = atlasLayout::digitCount;

// The enemies' animation frames and the digits, as the game cuts them.
constexpr Box lightEnemyFrame(int frame) {
    return boxOf(atlasLayout::frameOf(atlasLayout::lightEnemy, frame));
}
constexpr Box heavyEnemyFrame(int frame) {
    return boxOf(atlasLayout::frameOf(atlasLayout::heavyEnemy, frame));
}
constexpr Box digit(int d) {
    return boxOf(atlasLayout::digitCell(d));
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
