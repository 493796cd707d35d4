#include "fx/effects.h"

#include "fx/particles.h"
#include "playfield/geometry.h"

namespace {

// One particle system of an effect; an effect builds its layers in order, so a later layer is
// drawn over an earlier one.
struct Layer {
    SDL_Color startColour;
    SDL_Color endColour;
    uint16_t size;
    uint16_t speed;
    float lifetime;
    int count;
};

// A small grey puff that settles olive.
constexpr Layer dust[] = {
    {{80, 80, 90, 0}, {50, 55, 15, 0}, 1, 15, 400.0f, 20},
};

// A low red splash darkening to deep red: a few large drops, many small ones.
constexpr Layer blood[] = {
    {{255, 0, 0, 0}, {128, 0, 0, 0}, 2, 10, 400.0f, 15},
    {{200, 0, 0, 0}, {128, 0, 0, 0}, 1, 20, 400.0f, 100},
};

// Two layers of large embers, orange and yellow, under a faster, higher red spray.
constexpr Layer explosion[] = {
    {{232, 56, 0, 0}, {50, 0, 0, 0}, 2, 30, 700.0f, 40},
    {{225, 235, 0, 0}, {23, 54, 0, 0}, 2, 30, 700.0f, 40},
    {{225, 0, 0, 0}, {150, 0, 0, 0}, 1, 45, 500.0f, 100},
};

// The oil works' two wells at the round end: tall brown fountains turning black, which never
// stop on their own.
struct Fountain {
    playfield::Point at;
    Layer layer;
};
constexpr Fountain fountains[] = {
    {playfield::derrickFountain, {{95, 74, 40, 0}, {0, 0, 0, 0}, 2, 40, 1000.0f, 250}},
    {playfield::tankFountain, {{90, 70, 45, 0}, {0, 0, 0, 0}, 2, 40, 1000.0f, 250}},
};

void spawnLayer(uint16_t x, uint16_t y, const Layer& layer, bool continuous) {
    particleSystems.emplace_back(x, y, layer.count, layer.startColour, layer.endColour, layer.size,
                                 layer.speed, layer.lifetime, continuous);
}

template <size_t N>
void spawnBurst(uint16_t x, uint16_t y, const Layer (&layers)[N]) {
    for (const Layer& layer : layers) {
        spawnLayer(x, y, layer, false);
    }
}

} // namespace

void spawnDust(uint16_t x, uint16_t y) {
    spawnBurst(x, y, dust);
}

void spawnBlood(uint16_t x, uint16_t y) {
    spawnBurst(x, y, blood);
}

void spawnExplosion(uint16_t x, uint16_t y) {
    spawnBurst(x, y, explosion);
}

void spawnFountains() {
    for (const Fountain& fountain : fountains) {
        spawnLayer(static_cast<uint16_t>(fountain.at.x), static_cast<uint16_t>(fountain.at.y),
                   fountain.layer, true);
    }
}
