#include "app/shutdown.h"

#include "game/state.h"
#include "resources/resources.h"
#include "scores/score_file.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int displayLostStatus = 1;

bool resultsSaved = false;
bool exitHandlerRunning = false;
int mainStatus = 0;

} // namespace

void saveResultsOnce() {
    // Results that were never loaded are zeros that would overwrite the stored best game, and a
    // second save would fold the game in progress once more.
    if (bestResultsLoaded && !resultsSaved) {
        resultsSaved = true;
        saveBestResults(kills, points);
    }
}

void saveResultsEachTime() {
    if (bestResultsLoaded) {
        saveBestResults(kills, points);
    }
}

int recordExitStatus(int status) {
    mainStatus = status;
    return status;
}

void cleanup() {
    exitHandlerRunning = true;
    // Saved first, before anything is released.
    saveResultsOnce();
    freeResources();
    Mix_CloseAudio();
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Quit();
}

// A display lost while the exit handler releases SDL ends an exit that was under way: its
// results are saved, and it keeps its own status.
int endWithoutDisplay() {
    if (exitHandlerRunning) {
        return mainStatus;
    }
    saveResultsOnce();
    return displayLostStatus;
}
