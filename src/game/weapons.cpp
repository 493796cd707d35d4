#include "game/weapons.h"

#include "fx/effects.h"
#include "game/state.h"
#include "game/waves.h"
#include "numbers/single.h"
#include "playfield/geometry.h"
#include "playfield/ground.h"
#include "resources/resources.h"
#include "sprites/atlas.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

using playfield::enemyRowSpan, playfield::firstEnemyRow;

constexpr int anyChannel = -1;

constexpr int heavyHitsToKill = 5;
constexpr uint16_t lightShotPoints = 10;
constexpr uint16_t heavyShotPoints = 100;
constexpr uint16_t blastPoints = 10; // either kind
constexpr uint8_t bonusGrenades = 3;

// A grenade appears this far above the clicked point and falls onto it, and blasts everything
// within this radius where it lands.
constexpr int dropHeight = 400;
constexpr int blastRadius = 50;
// Pixels per 100 ms per 100 ms.
constexpr float gravity = 9.81f;

// Where enemies blown up by a grenade walk in again.
constexpr int respawnBaseX = -100;
constexpr int lightRespawnSpanX = 90;
constexpr int heavyRespawnSpanX = 70;

void play(int channel, Mix_Chunk* sample) {
    Mix_PlayChannel(channel, sample, 0);
}

void collectBonus() {
    bonusVisible = 0;
    grenades = static_cast<uint8_t>(grenades + bonusGrenades);
}

void score(uint16_t gained) {
    kills = static_cast<uint16_t>(kills + 1);
    points = static_cast<uint16_t>(points + gained);
}

// One shot kills at most one soldier: the first under the pixel.
bool shootLightEnemy(int x, int y) {
    for (auto it = lightEnemies.begin(); it != lightEnemies.end(); ++it) {
        if (pointInBox(it->x, it->y, x, y, lightEnemyRect.w, lightEnemyRect.h)) {
            stampRemains(it->x, it->y);
            spawnBlood(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            score(lightShotPoints);
            lightEnemies.erase(it);
            spawnWave();
            play(anyChannel, gaspSound);
            play(shotChannel, shotSound);
            return true;
        }
    }
    return false;
}

// Every vehicle under the pixel takes the hit, until one of them is destroyed by it.
bool shootHeavyEnemies(int x, int y) {
    bool hit = false;
    for (auto it = heavyEnemies.begin(); it != heavyEnemies.end(); ++it) {
        if (!pointInBox(it->x, it->y, x, y, heavyEnemyRect.w, heavyEnemyRect.h)) {
            continue;
        }
        play(shotChannel, shotSound);
        hit = true;
        if (++it->hits >= heavyHitsToKill) {
            stampWreck(it->x, it->y);
            spawnExplosion(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            score(heavyShotPoints);
            heavyEnemies.erase(it);
            spawnWave();
            play(anyChannel, explodeSound);
            break;
        }
        play(anyChannel, ricochetSound);
    }
    return hit;
}

void blastEnemies(std::list<Enemy>& enemies, int x, int y, bool heavy) {
    for (Enemy& e : enemies) {
        if (!withinBlast(e.x, e.y, x, y)) {
            continue;
        }
        const uint16_t ex = static_cast<uint16_t>(e.x), ey = static_cast<uint16_t>(e.y);
        if (heavy) {
            stampWreck(e.x, e.y);
            spawnExplosion(ex, ey);
        } else {
            stampRemains(e.x, e.y);
            spawnBlood(ex, ey);
        }
        score(blastPoints);
        // Blown back off screen, the enemy walks in again.
        e.x = randomCoord(respawnBaseX, heavy ? heavyRespawnSpanX : lightRespawnSpanX);
        e.y = randomCoord(firstEnemyRow, enemyRowSpan);
        e.hits = 0;
    }
}

// The nearest pixel on screen: add a half, then truncate toward zero.
int roundedPixel(float v) {
    return static_cast<int>(singleAdd(v, 0.5f));
}

void land(const Grenade& g) {
    const int px = roundedPixel(g.x);
    const int py = roundedPixel(static_cast<float>(g.targetY));
    spawnExplosion(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
    stampCrater(px, py);
    explodeAt(static_cast<Sint16>(px), static_cast<Sint16>(py));
    play(anyChannel, explodeSound);
}

} // namespace

void shootAt(int x, int y) {
    // Picking up the crate is not a hit: the same shot may still hit the ground under it.
    if (bonusVisible && pointInBox(bonusX, bonusY, x, y, bonusRect.w, bonusRect.h)) {
        collectBonus();
    }
    bool hit = shootLightEnemy(x, y);
    hit = shootHeavyEnemies(x, y) || hit;
    if (!hit && onGround(x, y)) {
        spawnDust(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        stampBulletMark(x, y);
        play(shotChannel, shotSound);
    }
}

void throwGrenade(int x, int y) {
    if (grenades == 0 || !canThrowAt(x, y)) {
        return;
    }
    grenades = static_cast<uint8_t>(grenades - 1);
    grenadesInFlight.push_back(
        Grenade{static_cast<float>(x), static_cast<float>(y - dropHeight), 0.0f, 0.0f, y});
}

void updateGrenades(float dt) {
    for (auto it = grenadesInFlight.begin(); it != grenadesInFlight.end();) {
        Grenade& g = *it;
        g.vy = singleAdd(g.vy, singleMul(dt, gravity));
        g.y = singleAdd(g.y, singleMul(g.vy, dt));
        g.x = singleAdd(g.x, singleMul(g.vx, dt));
        if (g.y >= static_cast<float>(g.targetY)) {
            land(g);
            it = grenadesInFlight.erase(it);
        } else {
            drawSprite(screen, grenadeRect, roundedPixel(g.x), roundedPixel(g.y));
            ++it;
        }
    }
}

void explodeAt(int x, int y) {
    if (bonusVisible && withinBlast(bonusX, bonusY, x, y)) {
        collectBonus();
    }
    blastEnemies(lightEnemies, x, y, false);
    blastEnemies(heavyEnemies, x, y, true);
}

bool withinBlast(int32_t x, int32_t y, int px, int py) {
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    return dx * dx + dy * dy <= blastRadius * blastRadius;
}

void drawBonus() {
    if (bonusVisible) {
        drawSprite(screen, bonusRect, bonusX, bonusY);
    }
}

void expireBonus(uint32_t now) {
    if (now > bonusDeadline) {
        bonusVisible = 0;
    }
}
