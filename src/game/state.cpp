/*
 * Defines the globals a round's gameplay code shares, with their program-start values, and the
 * helper that picks random coordinates.
 */
#include "game/state.h"

#include "numbers/single.h"

#include <cstdlib>

std::list<Enemy> heavyEnemies;
std::list<Enemy> lightEnemies;
std::list<Grenade> grenadesInFlight;

uint16_t kills = 0;
uint16_t points = 0;
uint8_t grenades = startGrenades;

uint8_t roundOver = 0;

uint8_t bonusVisible = 0;
uint32_t bonusDeadline = 0;
int32_t bonusX = 0;
int32_t bonusY = 0;

uint8_t lightFrame = 0;
uint32_t lightFrameTime = 0;
uint8_t heavyFrame = 0;
uint32_t heavyFrameTime = 0;

uint32_t advanceTime = 0;
uint32_t roundEndDeadline = 0;
uint32_t burstTime = 0;

const int shotChannel = 1;

int randomCoord(int base, int span) {
    // Two to the power -31 fits a RAND_MAX of 2^31 - 1; a smaller RAND_MAX would crowd results
    // near base.
    constexpr float randScale = 0x1p-31f;
    const float r = single(static_cast<float>(std::rand()));
    const float scaled = singleMul(singleMul(r, single(static_cast<float>(span))), randScale);
    // Adding base before the cast matters for negative sums: -100 + 45.5 gives -54.
    return static_cast<int>(singleAdd(scaled, single(static_cast<float>(base))));
}
