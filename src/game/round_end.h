// The end of a round: five seconds of burning oil works, then the game-over panel and, if the
// player wants, the next game.
#pragma once

#include <cstdint>

void updateRoundEnd(uint32_t now);
void newGame();

// Every value a game starts from: three grenades, no bonus, no score, no enemies, no grenades
// in flight, no effects and no round end running. The marks on the background, the clocks, the
// animation frames and the best results are left as they are.
void resetGame();
// The background on the screen under the game's own cursor, as a game starts.
void showPlayfield();
