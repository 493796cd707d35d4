// The modal panel between two games: new game or quit.
#pragma once

#include <cstdint>

// Folds the finished game into the best results, draws the panel and waits for the player.
// Quitting (the quit button, Escape, closing the window) clears the run flag; a new game
// leaves it set.
void showGameOver(uint16_t kills, uint16_t points, uint8_t& running);
