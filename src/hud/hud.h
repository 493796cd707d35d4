// The counters, grenade icons and cursor drawn over every frame.
#pragma once

#include <cstdint>

void drawHud(uint16_t kills, uint16_t points, uint8_t grenades);

// Nine zero-padded digits, the first one digit width to the right of x.
void drawNumber(int x, int y, int32_t value);

// The throw cursor where a right click would throw a grenade, the crosshair elsewhere.
void drawCursor(uint8_t grenades);
