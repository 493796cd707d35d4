#include "app/startup.h"

#include "app/frame_loop.h"
#include "app/shutdown.h"
#include "game/round_end.h"
#include "game/state.h"
#include "game/waves.h"
#include "host/frames.h"
#include "host/process.h"
#include "host/score_storage.h"
#include "playfield/geometry.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

const char* const windowCaption = "Brakon OS4";
constexpr int screenBitsPerPixel = 16;

// What the four samples are made for.
constexpr int audioFrequency = 22050;
constexpr Uint16 audioFormat = AUDIO_S16LSB;
constexpr int audioChannels = 2;
constexpr int audioChunkSize = 4096;

int failStartUp(const char* what) {
    std::cerr << what << SDL_GetError() << std::endl;
    return 1;
}

// Everything after the window and the sound: data, best results, the first wave.
void prepareFirstGame() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadResources();
    loadBestResults();
    keepResultsOnTheWayOut(saveResultsEachTime);
    resetGame();
    showPlayfield();
    lastTicks = SDL_GetTicks();
    advanceTime = SDL_GetTicks();
    spawnWave();
}

} // namespace

int startAndPlay() {
    prepareForQuitRequests();
    // No parachute: SDL's would run its whole shutdown inside the handler of a crash, where it
    // can hang; a crash ends the game at once instead.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
        return failStartUp("Unable to init SDL: ");
    }
    watchDisplayConnection(endWithoutDisplay);
    watchQuitEvents();
    // From here on every exit runs the handler, also a failed start-up.
    std::atexit(cleanup);
    SDL_WM_SetCaption(windowCaption, nullptr);
    setWindowIcon();
    if (!videoDriverShowsGame()) {
        SDL_SetError("No display to show the game on");
        return failStartUp("Unable to set video mode: ");
    }
    screen =
        SDL_SetVideoMode(playfield::width, playfield::height, screenBitsPerPixel, SDL_DOUBLEBUF);
    if (!screen) {
        return failStartUp("Unable to set video mode: ");
    }
    if (Mix_OpenAudio(audioFrequency, audioFormat, audioChannels, audioChunkSize) != 0) {
        return failStartUp("Unable to open audio: ");
    }
    prepareFirstGame();
    runFrameLoop();
    return 0;
}
