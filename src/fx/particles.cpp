#include "fx/particles.h"

#include "numbers/single.h"

#include <cmath>
#include <cstdlib>

std::list<ParticleSystem> particleSystems;

namespace {

// rand() yields 0 .. 2^31 - 1; scaled by 2^-31 it gives a fraction in [0, 1).
constexpr float randScale = 0x1p-31f;

// Every launch fades against the same 700 ms, not against the particle's own life, so a
// short-lived particle starts part of the way towards the end colour.
constexpr uint32_t fadeReference = 700;

// Pixels per 100 ms per 100 ms.
constexpr float gravity = 9.21f;
// Milliseconds to the game's time unit of 100 ms.
constexpr float msToUnits = 0.01f;

// The cone: from 45 degrees right of straight up to 45 degrees left of it.
constexpr float coneStart = -45.0f;
constexpr float coneWidth = 90.0f;
constexpr double pi = 3.14159265358979323846;

// A fresh rand() value times factor, then times 2^-31, in single precision and in that order.
float randomFraction(float factor) {
    return singleMul(singleMul(single(static_cast<float>(std::rand())), factor), randScale);
}

uint8_t fadeChannel(uint8_t start, uint8_t end, float f) {
    const int difference = int(end) - int(start);
    return static_cast<uint8_t>(
        start + static_cast<int>(singleMul(single(static_cast<float>(difference)), f)));
}

} // namespace

ParticleSystem::ParticleSystem(uint16_t originX_, uint16_t originY_, int count,
                               SDL_Color startColour_, SDL_Color endColour_, uint16_t size_,
                               uint16_t speed_, float lifetime_, bool continuous_)
    : originX(originX_), originY(originY_), startColour(startColour_), endColour(endColour_),
      size(size_), speed(speed_), lifetime(lifetime_), continuous(continuous_),
      particles(static_cast<size_t>(count)) {
    for (Particle& p : particles) {
        launchParticle(p);
    }
}

// Four rand() draws, always in this order: direction, speed, phase, life.
void ParticleSystem::launchParticle(Particle& p) const {
    p.x = static_cast<float>(originX);
    p.y = static_cast<float>(originY);

    const float degrees = singleSub(coneStart, randomFraction(coneWidth));
    const double theta = static_cast<double>(degrees) / 180.0 * pi;

    const float spread = singleMulAdd(randomFraction(0.2f), static_cast<float>(speed), -0.1f);
    const int v = speed + static_cast<int>(spread);
    p.vx = static_cast<float>(std::cos(theta) * v);
    p.vy = static_cast<float>(std::sin(theta) * v);

    p.ttl = p.maxTtl = fadeReference;
    // A random head start, so that a burst's particles do not all leave the same pixel.
    stepParticle(p, static_cast<uint32_t>(randomFraction(100.0f)));

    const float draw = single(static_cast<float>(std::rand()));
    const float life =
        singleMulAdd(singleMul(lifetime, draw), randScale, singleMul(0.1f, lifetime));
    p.ttl = static_cast<uint32_t>(life);
}

void ParticleSystem::stepParticle(Particle& p, uint32_t ms) const {
    if (p.ttl == 0) {
        return;
    }
    if (static_cast<int32_t>(p.ttl - ms) <= 0) {
        p.ttl = 0;
        return;
    }
    p.ttl -= ms;
    const float k = singleMul(single(static_cast<float>(ms)), msToUnits);
    p.x = singleMulAdd(p.vx, k, p.x);
    const float nextY = singleMulAdd(p.vy, k, p.y);
    const float floor = static_cast<float>(originY);
    if (nextY <= floor) {
        p.y = nextY;
        p.vy = singleMulAdd(gravity, k, p.vy);
    } else {
        // Landed on the floor line: it lies there until its time runs out.
        p.y = floor;
        p.vx = 0.0f;
        p.vy = 0.0f;
    }
}

bool ParticleSystem::update(uint32_t ms) {
    bool alive = false;
    // The count of a system fits 16 bits.
    for (uint16_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        if (p.ttl != 0) {
            stepParticle(p, ms);
            alive = true;
        } else if (continuous) {
            launchParticle(p);
        }
    }
    // A burst reports itself alive in the update in which its last particle dies.
    return alive || continuous;
}

void ParticleSystem::drawParticle(const Particle& p, SDL_Surface* surface) const {
    const float f = singleSub(
        1.0f, singleDiv(single(static_cast<float>(p.ttl)), single(static_cast<float>(p.maxTtl))));
    const Uint32 colour = SDL_MapRGB(surface->format, fadeChannel(startColour.r, endColour.r, f),
                                     fadeChannel(startColour.g, endColour.g, f),
                                     fadeChannel(startColour.b, endColour.b, f));
    SDL_Rect square{static_cast<Sint16>(static_cast<int>(p.x)),
                    static_cast<Sint16>(static_cast<int>(p.y)), size, size};
    SDL_FillRect(surface, &square, colour);
}

void ParticleSystem::draw(SDL_Surface* surface) const {
    for (const Particle& p : particles) {
        if (p.ttl != 0) {
            drawParticle(p, surface);
        }
    }
}

void drawParticleSystems(SDL_Surface* surface) {
    for (const ParticleSystem& system : particleSystems) {
        system.draw(surface);
    }
}

void updateParticleSystems(uint32_t ms) {
    for (auto it = particleSystems.begin(); it != particleSystems.end();) {
        it = it->update(ms) ? std::next(it) : particleSystems.erase(it);
    }
}
