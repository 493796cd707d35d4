#include "game/waves.h"

#include "game/state.h"
#include "playfield/geometry.h"
#include "resources/resources.h"
#include "sprites/atlas.h"

#include <SDL.h>

namespace {

using playfield::enemyRowSpan, playfield::firstEnemyRow;

// Shot kills bring a second soldier every third kill, a vehicle every fifth and the grenade
// crate every hundredth.
constexpr int secondLightEvery = 3;
constexpr int heavyEvery = 5;
constexpr int bonusEvery = 100;
constexpr uint32_t bonusShownMs = 5000;
constexpr int bonusBaseX = 30, bonusSpanX = 300;
constexpr int bonusBaseY = 340, bonusSpanY = 70;

// Enemies animate and walk one pixel on their own 100 ms clocks.
constexpr uint32_t stepMs = 100;

Enemy enteringEnemy(const SDL_Rect& sprite) {
    return Enemy{-sprite.w, randomCoord(firstEnemyRow, enemyRowSpan), 0};
}

// Advances an animation frame once its 100 ms have passed, counting from the frame that showed
// it, not from the previous deadline.
void animate(uint8_t& frame, uint32_t& frameTime, int frames, uint32_t now) {
    if (frameTime + stepMs < now) {
        frame = static_cast<uint8_t>(frame + 1 >= frames ? 0 : frame + 1);
        frameTime = now;
    }
}

void drawAll(const std::list<Enemy>& enemies, const SDL_Rect& frame) {
    for (const Enemy& e : enemies) {
        drawSprite(screen, frame, e.x, e.y);
    }
}

void walk(std::list<Enemy>& enemies) {
    for (Enemy& e : enemies) {
        e.x += 1;
        if (isBreaching(e.x, e.y)) {
            roundOver = 1;
        }
    }
}

} // namespace

void spawnWave() {
    if (kills % heavyEvery == 0) {
        heavyEnemies.push_back(enteringEnemy(heavyEnemyRect));
    }
    lightEnemies.push_back(enteringEnemy(lightEnemyRect));
    if (kills % secondLightEvery == 0) {
        lightEnemies.push_back(enteringEnemy(lightEnemyRect));
    }
    if (kills % bonusEvery == 0) {
        // A crate still on the field is simply moved and given a new deadline.
        bonusVisible = 1;
        bonusDeadline = SDL_GetTicks() + bonusShownMs;
        bonusX = randomCoord(bonusBaseX, bonusSpanX);
        bonusY = randomCoord(bonusBaseY, bonusSpanY);
    }
}

void drawEnemies(uint32_t now) {
    animate(heavyFrame, heavyFrameTime, heavyEnemyFrames, now);
    drawAll(heavyEnemies, frameRect(heavyEnemyRect, heavyFrame));
    // Soldiers are drawn last, over the vehicles.
    animate(lightFrame, lightFrameTime, lightEnemyFrames, now);
    drawAll(lightEnemies, frameRect(lightEnemyRect, lightFrame));
}

void advanceEnemies(uint32_t now) {
    if (!(advanceTime + stepMs < now)) {
        return;
    }
    // Every enemy steps, also after one has breached: the walk does not stop at the line.
    walk(heavyEnemies);
    walk(lightEnemies);
    advanceTime = now;
}

bool isBreaching(int x, int y) {
    return x >= playfield::breachX(y);
}
