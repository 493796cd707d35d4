// The modal panel between two games: new game or quit.
#pragma once

#include <cstdint>

enum class GameOverChoice { newGame, quit };

// Folds the finished game into the best results, draws the panel and waits for the player: the
// new-game button, or quitting (the quit button, Escape, closing the window, or any other request
// to end the game, also one made before the panel came up).
GameOverChoice showGameOver(uint16_t kills, uint16_t points);
