#include "support/game_state.h"

#include "game/round_end.h"
#include "game/state.h"
#include "host/process.h"
#include "resources/resources.h"

void resetRound(uint32_t clockMarks) {
    resetGame();
    // What a new game leaves as it was, a test starts afresh as well.
    running.store(1);
    roundOver = 0;
    bonusDeadline = 0;
    bonusX = bonusY = 0;
    lightFrame = heavyFrame = 0;
    lightFrameTime = heavyFrameTime = advanceTime = clockMarks;
    reloadBackground();
}
