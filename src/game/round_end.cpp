#include "game/round_end.h"

#include "fx/effects.h"
#include "fx/particles.h"
#include "game/state.h"
#include "game/waves.h"
#include "host/process.h"
#include "hud/game_over.h"
#include "playfield/geometry.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// The salvos land among the buildings and tanks of the oil works.
using playfield::worksSpanX, playfield::worksSpanY, playfield::worksX, playfield::worksY;

constexpr uint32_t sequenceMs = 5000;
constexpr uint32_t salvoMs = 500;
constexpr int explosionsPerSalvo = 3;

void fireSalvo() {
    for (int i = 0; i < explosionsPerSalvo; ++i) {
        const uint16_t px = static_cast<uint16_t>(randomCoord(worksX, worksSpanX));
        const uint16_t py = static_cast<uint16_t>(randomCoord(worksY, worksSpanY));
        spawnExplosion(px, py);
        // Each salvo leaves two wrecks with a crater between them.
        if (i % 2 == 1) {
            stampCrater(px, py);
        } else {
            stampWreck(px, py);
        }
    }
    Mix_PlayChannel(-1, explodeSound, 0);
}

} // namespace

void updateRoundEnd(uint32_t now) {
    if (roundEndDeadline == 0) {
        spawnFountains();
        burstTime = 0; // so the first salvo goes off in this very frame
        roundEndDeadline = now + sequenceMs;
    }
    if (now > burstTime) {
        burstTime = now + salvoMs;
        fireSalvo();
    }
    if (now > roundEndDeadline) {
        roundOver = 0;
        const GameOverChoice choice = showGameOver(kills, points);
        roundEndDeadline = 0;
        if (choice == GameOverChoice::newGame) {
            newGame();
        } else {
            running.store(0);
        }
    }
}

void newGame() {
    resetGame();
    // The best shown is the best stored, which another tab may have bettered meanwhile.
    refreshBestResults();
    // A fresh copy of the picture wipes every mark of the last round.
    reloadBackground();
    showPlayfield();
    spawnWave();
}

void resetGame() {
    grenades = startGrenades;
    bonusVisible = 0;
    points = 0;
    kills = 0;
    heavyEnemies.clear();
    lightEnemies.clear();
    grenadesInFlight.clear();
    particleSystems.clear();
    roundEndDeadline = 0;
    burstTime = 0;
}

void showPlayfield() {
    // The game draws its own cursor; the game-over screen showed the system's.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    SDL_Flip(screen);
}
