// The two weapons and the bonus crate: shots act at once on the clicked pixel, grenades fall
// from 400 pixels above the clicked point and blast everything within 50 pixels.
#pragma once

#include <cstdint>

void shootAt(int x, int y);
void throwGrenade(int x, int y);
void updateGrenades(float dt);
void explodeAt(int x, int y);
void drawBonus();
void expireBonus(uint32_t now);

// A blast reaches everything whose top-left corner (x, y) lies within 50 pixels of the point
// (px, py).
bool withinBlast(int32_t x, int32_t y, int px, int py);
