/*
 * Builds the sprite atlas in one pass: a canvas filled with the key colour is handed to one
 * painter after another, each with the box of its own cell. Animation frames and digits run in
 * loops over the counts from the layout. A new sprite needs both a box in the header and a call
 * here, or its cell stays in the key colour.
 */
#include "atlas.h"

#include "palette.h"

namespace assets::atlas {

Canvas makeAtlas() {
    Canvas canvas(width, height, palette::key);
    drawGameOverTitle(canvas, gameOver);
    for (int d = 0; d < digitCount; ++d) {
        drawDigit(canvas, digit(d), d);
    }
    drawBonusCrate(canvas, bonus);
    drawGrenadeIcon(canvas, grenadeIcon);
    drawCrosshair(canvas, crosshair);
    for (int frame = 0; frame < heavyEnemyFrames; ++frame) {
        drawHeavyEnemy(canvas, heavyEnemyFrame(frame), frame);
    }
    drawWreck(canvas, wreck);
    drawBulletMark(canvas, bulletMark);
    drawRemains(canvas, remains);
    drawGrenade(canvas, grenade);
    for (int frame = 0; frame < lightEnemyFrames; ++frame) {
        drawLightEnemy(canvas, lightEnemyFrame(frame), frame);
    }
    drawCrater(canvas, crater);
    drawThrowCursor(canvas, throwCursor);
    drawButton(canvas, quitButton, "QUIT");
    drawButton(canvas, newGameButton, "NEW GAME");
    return canvas;
}

} // namespace assets::atlas
