#include "app/shutdown.h"

#include "game/state.h"
#include "hud/resources.h"
#include "hud/scores.h"

#include <SDL.h>
#include <SDL_mixer.h>

void saveGameResults() {
    // Results that were never loaded are zeros that would overwrite the stored best game.
    if (bestResultsLoaded) {
        saveBestResults(kills, points);
    }
}

void cleanup() {
    // Saved first, before anything is released.
    saveGameResults();
    freeResources();
    Mix_CloseAudio();
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Quit();
}
