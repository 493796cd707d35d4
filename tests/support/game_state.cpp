#include "support/game_state.h"

#include "fx/particles.h"
#include "game/state.h"
#include "host/host.h"
#include "resources/resources.h"

void resetRound(uint32_t clockMarks) {
    heavyEnemies.clear();
    lightEnemies.clear();
    grenadesInFlight.clear();
    particleSystems.clear();
    kills = 0;
    points = 0;
    grenades = startGrenades;
    running.store(1);
    roundOver = 0;
    bonusVisible = 0;
    bonusDeadline = 0;
    bonusX = bonusY = 0;
    lightFrame = heavyFrame = 0;
    lightFrameTime = heavyFrameTime = advanceTime = clockMarks;
    roundEndDeadline = 0;
    burstTime = 0;
    SDL_FreeSurface(background);
    background = nullptr;
    background = loadImage("background.png", false);
}
