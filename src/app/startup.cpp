#include "app/startup.h"

#include "app/display_loss.h"
#include "app/frame_loop.h"
#include "app/quit_requests.h"
#include "app/shutdown.h"
#include "game/state.h"
#include "game/waves.h"
#include "hud/resources.h"
#include "hud/scores.h"
#include "hud/window_icon.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

const char* const windowCaption = "Brakon OS4";
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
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
    // The game draws its own cursor.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    SDL_Flip(screen);
    lastTicks = SDL_GetTicks();
    advanceTime = SDL_GetTicks();
    roundEndDeadline = 0;
    burstTime = 0;
    spawnWave();
}

} // namespace

int startAndPlay() {
    prepareForQuitRequests();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return failStartUp("Unable to init SDL: ");
    }
    watchQuitEvents();
    // From here on every exit runs the handler, also a failed start-up.
    std::atexit(cleanup);
    SDL_WM_SetCaption(windowCaption, nullptr);
    setWindowIcon();
    screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBitsPerPixel, SDL_DOUBLEBUF);
    if (!screen) {
        return failStartUp("Unable to set video mode: ");
    }
    watchDisplayConnection();
    if (Mix_OpenAudio(audioFrequency, audioFormat, audioChannels, audioChunkSize) != 0) {
        return failStartUp("Unable to open audio: ");
    }
    prepareFirstGame();
    runFrameLoop();
    return 0;
}
