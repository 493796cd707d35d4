// The four effects of the game, each one or more particle systems with fixed parameters.
#pragma once

#include <cstdint>

void spawnDust(uint16_t x, uint16_t y);      // a shot hits the ground
void spawnBlood(uint16_t x, uint16_t y);     // a soldier dies
void spawnExplosion(uint16_t x, uint16_t y); // a vehicle dies, a grenade lands, the works burn
void spawnFountains();                       // the oil works' two burning wells at the round end
