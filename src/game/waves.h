// Enemies arrive after every shot kill, walk right a pixel at a time and end the round at the
// breach line in front of the oil works.
#pragma once

#include <cstdint>

void spawnWave();
void drawEnemies(uint32_t now);
void advanceEnemies(uint32_t now);
bool isBreaching(int x, int y);
