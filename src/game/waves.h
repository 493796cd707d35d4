// Enemies arrive after every shot kill, walk right a pixel at a time and end the round at the
// breach line in front of the oil works.
#pragma once

#include <cstdint>

// Enemies walk in rows whose tops lie from 310 down to 429.
inline constexpr int firstEnemyRow = 310;
inline constexpr int enemyRowSpan = 120;

void spawnWave();
void drawEnemies(uint32_t now);
void advanceEnemies(uint32_t now);
bool isBreaching(int x, int y);
