// Puts the game back to the start of a round between tests: the game's state is plain globals,
// so one test's enemies, marks and clocks would otherwise leak into the next.
#pragma once

#include <cstdint>

// Empty lists (effects included), starting counters and flags, no bonus, every game clock set
// to clockMarks, and a freshly loaded, unmarked background.
void resetRound(uint32_t clockMarks);
