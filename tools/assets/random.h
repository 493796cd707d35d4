// Randomness that gives the same art on every run and every C library: a seeded xorshift
// generator for sequences, and a hash of the pixel position for textures.
#pragma once

#include <cstdint>

namespace assets {

class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}

    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [low, high].
    int between(int low, int high) {
        const auto span = static_cast<std::uint32_t>(high - low + 1);
        return low + static_cast<int>(next() % span);
    }
    // Uniform in [-1, 1).
    float signedUnit() { return unit() * 2.0f - 1.0f; }

  private:
    std::uint32_t state_;
};

// A value in [0, 1) fixed by the pixel position and a seed: grain that looks random but is
// the same on every run.
inline float grain(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// The 4x4 ordered-dither threshold in [0, 1): pixel art shades a gradient by mixing two
// neighbouring palette colours in this fixed pattern instead of inventing in-between colours.
inline float ditherThreshold(int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
}

} // namespace assets
