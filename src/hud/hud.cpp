#include "hud/hud.h"

#include "playfield/ground.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

namespace {

// Top-left corners of the four number fields, one digit width before the first digit.
constexpr int killsX = 490, killsY = 40;
constexpr int pointsX = 490, pointsY = 100;
constexpr int bestKillsX = 20, bestKillsY = 40;
constexpr int bestPointsX = 20, bestPointsY = 100;

// The grenade icons grow leftwards from the bottom-right corner.
constexpr int firstIconX = 610, iconY = 450;
constexpr int iconGap = 3;

// The cursor sprites are 21x21 with the hot spot in the middle.
constexpr int cursorHotSpot = 10;

void drawGrenadeIcons(uint8_t grenades) {
    const int pitch = grenadeIconRect.w + iconGap;
    for (int i = 0; i < grenades; ++i) {
        drawSprite(screen, grenadeIconRect, firstIconX - i * pitch, iconY);
    }
}

} // namespace

void drawNumber(int x, int y, int32_t value) {
    char text[10];
    std::snprintf(text, sizeof text, "%09i", value);
    const int width = digitRect(0).w;
    for (char c : text) {
        // The advance comes first, so the field's first cell stays empty; anything that is not
        // a digit (the terminating NUL, a minus sign) leaves a gap.
        x += width;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            drawSprite(screen, digitRect(c - '0'), x, y);
        }
    }
}

void drawCursor(uint8_t grenades) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    const bool throwable = grenades != 0 && canThrowAt(mx, my);
    drawSprite(screen, throwable ? throwCursorRect : crosshairRect, mx - cursorHotSpot,
               my - cursorHotSpot);
}

void drawHud(uint16_t kills, uint16_t points, uint8_t grenades) {
    drawNumber(killsX, killsY, kills);
    drawNumber(pointsX, pointsY, points);
    drawNumber(bestKillsX, bestKillsY, bestKills);
    drawNumber(bestPointsX, bestPointsY, bestPoints);
    drawGrenadeIcons(grenades);
    drawCursor(grenades);
}
