#include "app/frame_loop.h"

#include "fx/particles.h"
#include "game/round_end.h"
#include "game/state.h"
#include "game/waves.h"
#include "game/weapons.h"
#include "host/frames.h"
#include "host/process.h"
#include "hud/hud.h"
#include "numbers/single.h"
#include "resources/resources.h"
#include "sprites/atlas.h"

#include <iostream>

uint32_t now = 0;
uint32_t lastTicks = 0;
uint32_t frameMs = 0;
float dt = 0.0f;

namespace {

const char* const screenshotName = "shot.bmp";
constexpr float msToUnits = 0.01f; // the game's time unit is 100 ms

void toggleFullScreen() {
    SDL_WM_ToggleFullScreen(screen);
}

void handleKey(SDLKey key) {
    switch (key) {
    case SDLK_F10:
        saveScreenshot();
        break;
    case SDLK_F11:
        toggleFullScreen();
        break;
    default:
        break;
    }
}

// The mouse acts only while the round is on; during the round end it is ignored.
void handleButton(const SDL_MouseButtonEvent& button) {
    if (roundOver) {
        return;
    }
    const int x = static_cast<Sint16>(button.x);
    const int y = static_cast<Sint16>(button.y);
    if (button.button == SDL_BUTTON_LEFT) {
        shootAt(x, y);
    } else if (button.button == SDL_BUTTON_RIGHT) {
        throwGrenade(x, y);
    }
}

void readClock() {
    now = SDL_GetTicks();
    frameMs = now - lastTicks;
    dt = singleMul(single(static_cast<float>(frameMs)), msToUnits);
    lastTicks = now;
}

void drawFrame() {
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    drawEnemies(now);
    drawBonus();
    updateGrenades(dt);
    drawParticleSystems(screen);
    drawHud(kills, points, grenades);
    SDL_Flip(screen);
}

void runTimedUpdates() {
    advanceEnemies(now);
    updateParticleSystems(frameMs);
    expireBonus(now);
    if (roundOver) {
        updateRoundEnd(now);
    }
}

} // namespace

void dispatchEvent(const SDL_Event& event) {
    if (isQuitRequest(event)) {
        running.store(0);
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
        handleKey(event.key.keysym.sym);
        break;
    case SDL_MOUSEBUTTONDOWN:
        handleButton(event.button);
        break;
    default:
        break;
    }
}

// The picture as it stands when the key is handled, before this frame draws anything.
void saveScreenshot() {
    std::cout << "Saving screenshot to " << screenshotName << std::endl;
    SDL_RWops* file = SDL_RWFromFile(screenshotName, "wb");
    if (!file || SDL_SaveBMP_RW(screen, file, 1) != 0) {
        std::cerr << "Unable to save screenshot: " << SDL_GetError() << std::endl;
    }
}

// All pending input is handled before anything of the frame is drawn; clearing the run flag
// still lets the rest of the frame run.
void runFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        dispatchEvent(event);
    }
    readClock();
    drawFrame();
    runTimedUpdates();
}

void runFrameLoop() {
    while (running.load()) {
        runFrame();
        endFrame();
    }
}
