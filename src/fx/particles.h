// Particle systems: square particles thrown up from one point in a 90 degree cone, falling back
// under gravity to that point's height, fading from a start colour towards an end colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <vector>

struct Particle {
    float x;         // left edge of the square
    float y;         // top edge of the square
    float vx;        // pixels per 100 ms
    float vy;        // pixels per 100 ms, negative is upward
    uint32_t ttl;    // milliseconds left to live; 0 is dead
    uint32_t maxTtl; // reference for the colour fade
};

// A plain value: copying it copies its particles.
struct ParticleSystem {
    ParticleSystem(uint16_t originX, uint16_t originY, int count, SDL_Color startColour,
                   SDL_Color endColour, uint16_t size, uint16_t speed, float lifetime,
                   bool continuous);

    // Advances every particle by ms; false once a burst has nothing left alive.
    bool update(uint32_t ms);
    void draw(SDL_Surface* surface) const;

    void launchParticle(Particle& p) const;
    void stepParticle(Particle& p, uint32_t ms) const;
    void drawParticle(const Particle& p, SDL_Surface* surface) const;

    uint16_t originX;
    uint16_t originY; // also the floor on which falling particles come to rest
    SDL_Color startColour;
    SDL_Color endColour;
    uint16_t size;
    uint16_t speed;
    float lifetime;  // each launch lives from 0.1 to 1.1 times this, in milliseconds
    bool continuous; // dead particles are launched again and the system never finishes
    std::vector<Particle> particles;
};

// Every live effect, oldest first; later systems are drawn over earlier ones.
extern std::list<ParticleSystem> particleSystems;

void drawParticleSystems(SDL_Surface* surface);
// Advances every system and removes the ones that have finished.
void updateParticleSystems(uint32_t ms);
