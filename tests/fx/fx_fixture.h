// Shared by the particle and effect tests: a fixture that starts every test with no live effects
// and a fixed random sequence, and exact comparisons of particles.
#pragma once

#include "fx/particles.h"
#include "support/sdl_test_main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// Particles are compared bit for bit: the game's arithmetic is fixed, not approximate.
inline bool operator==(const Particle& a, const Particle& b) {
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.ttl == b.ttl &&
           a.maxTtl == b.maxTtl;
}

inline void PrintTo(const Particle& p, std::ostream* os) {
    os->precision(9);
    *os << "{x " << p.x << ", y " << p.y << ", vx " << p.vx << ", vy " << p.vy << ", ttl " << p.ttl
        << ", maxTtl " << p.maxTtl << "}";
}

class FxTest : public ::testing::Test {
  protected:
    static constexpr unsigned seed = 20240611;

    void SetUp() override {
        particleSystems.clear();
        std::srand(seed);
    }
    void TearDown() override { particleSystems.clear(); }
};
