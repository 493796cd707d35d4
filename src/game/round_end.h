// The end of a round: five seconds of burning oil works, then the game-over panel and, if the
// player wants, the next game.
#pragma once

#include <cstdint>

void updateRoundEnd(uint32_t now);
void newGame();
