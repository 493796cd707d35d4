/*
 * Draws the frame's overlay from the atlas onto the screen: four counters, the grenade icons and
 * the mouse cursor. Positions come from hudLayout, and the choice of cursor asks the same ground
 * test that defines where grenades may be thrown. The cursor goes last so that it lies on top of
 * the rest.
 */
#include "hud/hud.h"

#include "hud/hud_layout.h"
#include "playfield/ground.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

namespace {

void drawGrenadeIcons(uint8_t grenades) {
    // With a gap of 3, each further icon starts one sprite width plus 3 pixels left of the one
    // before; zero grenades draw nothing.
    const int pitch = grenadeIconRect.w + hudLayout::grenadeIconGap;
    for (int i = 0; i < grenades; ++i) {
        drawSprite(screen, grenadeIconRect, hudLayout::firstGrenadeIcon.x - i * pitch,
                   hudLayout::firstGrenadeIcon.y);
    }
}

} // namespace

void drawNumber(int x, int y, int32_t value) {
    char text[hudLayout::counterDigits + 1];
    // 42 becomes "000000042". The buffer holds nine characters and the NUL, so snprintf would cut
    // the last digit off a ten-digit value; the 16-bit counters need at most five.
    std::snprintf(text, sizeof text, "%0*i", hudLayout::counterDigits, value);
    const int width = digitRect(0).w;
    for (char c : text) {
        // The advance comes first, so the field's first cell stays empty; anything that is not
        // a digit (the terminating NUL, a minus sign) leaves a gap.
        x += width;
        // isdigit is undefined for negative values other than EOF, hence the cast where char is
        // signed.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            drawSprite(screen, digitRect(c - '0'), x, y);
        }
    }
}

void drawCursor(uint8_t grenades) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    const bool throwable = grenades != 0 && canThrowAt(mx, my);
    // The sprite is shifted so that its hot spot, not its corner, lies on the mouse: a pointer at
    // (300, 300) draws from (290, 290).
    drawSprite(screen, throwable ? throwCursorRect : crosshairRect, mx - hudLayout::cursorHotSpot,
               my - hudLayout::cursorHotSpot);
}

void drawHud(uint16_t kills, uint16_t points, uint8_t grenades) {
    drawNumber(hudLayout::killsCounter.x, hudLayout::killsCounter.y, kills);
    drawNumber(hudLayout::pointsCounter.x, hudLayout::pointsCounter.y, points);
    drawNumber(hudLayout::bestKillsCounter.x, hudLayout::bestKillsCounter.y, bestKills);
    drawNumber(hudLayout::bestPointsCounter.x, hudLayout::bestPointsCounter.y, bestPoints);
    drawGrenadeIcons(grenades);
    drawCursor(grenades);
}
