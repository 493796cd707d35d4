#include "fx/effects.h"

#include "fx/particles.h"
#include "fx_fixture.h"
#include "resources/resources.h"
#include "sprites/atlas.h"
#include "support/sdl_test_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One particle system an effect is expected to build.
struct Row {
    uint16_t x, y;
    SDL_Color start, end;
    uint16_t size, speed;
    float lifetime;
    int count;
    bool continuous;
};

struct Preset {
    const char* name;
    std::function<void()> spawn;
    std::vector<Row> rows;
};

// Each effect as the player sees it, launched where the game would launch it.
const std::vector<Preset>& presets() {
    static const std::vector<Preset> all = {
        {"Dust",
         [] { spawnDust(200, 350); },
         {{200, 350, {80, 80, 90, 0}, {50, 55, 15, 0}, 1, 15, 400.0f, 20, false}}},
        {"Blood",
         [] { spawnBlood(300, 330); },
         {{300, 330, {255, 0, 0, 0}, {128, 0, 0, 0}, 2, 10, 400.0f, 15, false},
          {300, 330, {200, 0, 0, 0}, {128, 0, 0, 0}, 1, 20, 400.0f, 100, false}}},
        {"Explosion",
         [] { spawnExplosion(480, 340); },
         {{480, 340, {232, 56, 0, 0}, {50, 0, 0, 0}, 2, 30, 700.0f, 40, false},
          {480, 340, {225, 235, 0, 0}, {23, 54, 0, 0}, 2, 30, 700.0f, 40, false},
          {480, 340, {225, 0, 0, 0}, {150, 0, 0, 0}, 1, 45, 500.0f, 100, false}}},
        {"Fountains",
         [] { spawnFountains(); },
         {{432, 270, {95, 74, 40, 0}, {0, 0, 0, 0}, 2, 40, 1000.0f, 250, true},
          {541, 275, {90, 70, 45, 0}, {0, 0, 0, 0}, 2, 40, 1000.0f, 250, true}}},
    };
    return all;
}

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void PrintTo(const Preset& preset, std::ostream* os) {
    *os << preset.name;
}

class PresetTest : public FxTest, public ::testing::WithParamInterface<Preset> {};

std::string presetName(const ::testing::TestParamInfo<Preset>& info) {
    return info.param.name;
}

// The effect appends its systems after those already live, in its own row order, and each
// row makes its random draws after the rows before it.
TEST_P(PresetTest, AppendsItsRowsInOrderWithTheirParameters) {
    const Preset& preset = GetParam();
    particleSystems.emplace_back(7, 7, 0, SDL_Color{}, SDL_Color{}, 1, 1, 1.0f, true);

    std::srand(seed);
    preset.spawn();

    std::srand(seed);
    std::vector<ParticleSystem> expected;
    for (const Row& r : preset.rows) {
        expected.emplace_back(r.x, r.y, r.count, r.start, r.end, r.size, r.speed, r.lifetime,
                              r.continuous);
    }

    ASSERT_EQ(particleSystems.size(), 1 + expected.size());
    auto it = particleSystems.begin();
    EXPECT_EQ(it->originX, 7) << "an earlier system stays in front";
    for (const ParticleSystem& want : expected) {
        const ParticleSystem& got = *++it;
        SCOPED_TRACE(testing::Message() << "system at " << want.originX << ", " << want.originY);
        EXPECT_EQ(got.originX, want.originX);
        EXPECT_EQ(got.originY, want.originY);
        EXPECT_TRUE(sameColour(got.startColour, want.startColour));
        EXPECT_TRUE(sameColour(got.endColour, want.endColour));
        EXPECT_EQ(got.size, want.size);
        EXPECT_EQ(got.speed, want.speed);
        EXPECT_EQ(got.lifetime, want.lifetime);
        EXPECT_EQ(got.continuous, want.continuous);
        EXPECT_EQ(got.particles, want.particles);
    }
}

// Particles never sink below their launch height, even at the bottom edge of the screen.
TEST_P(PresetTest, NothingFallsBelowTheLaunchHeight) {
    const Preset& preset = GetParam();
    preset.spawn();
    spawnBlood(320, 479);
    for (int frame = 0; frame < 80; ++frame) {
        updateParticleSystems(16);
        for (const ParticleSystem& system : particleSystems) {
            for (const Particle& p : system.particles) {
                ASSERT_LE(p.y, static_cast<float>(system.originY)) << "frame " << frame;
            }
        }
    }
}

// --------------------------------------------------------------------------------------------
// What the player sees: each effect drawn over the real playfield.

// Whether c is what a particle of this row can look like: start + (end - start) * f for some
// fade f a particle of the row can have, give or take the 16-bit screen's rounding.
bool onFade(const Row& row, Rgb c) {
    constexpr int tolerance = 9;
    const float fLongest = 1.0f - 1.1f * row.lifetime / 700.0f;
    const int starts[] = {row.start.r, row.start.g, row.start.b};
    const int ends[] = {row.end.r, row.end.g, row.end.b};
    const int seen[] = {c.r, c.g, c.b};
    for (float f = fLongest; f <= 1.0f; f += 0.001f) {
        bool all = true;
        for (int i = 0; i < 3 && all; ++i) {
            const float channel =
                static_cast<float>(starts[i]) + static_cast<float>(ends[i] - starts[i]) * f;
            all = std::abs(static_cast<float>(seen[i]) - channel) <= tolerance;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

constexpr uint32_t frames = 4;
constexpr uint32_t frameMs = 40;

TEST_P(PresetTest, ShowsItsColoursAboveTheLaunchPoint) {
    const Preset& preset = GetParam();
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    const SurfacePtr playfield = snapshot(screen);

    preset.spawn();
    for (uint32_t i = 0; i < frames; ++i) {
        updateParticleSystems(frameMs);
    }
    drawParticleSystems(screen);
    const std::string frame = ::testing::TempDir() + "effect_" + preset.name + ".bmp";
    EXPECT_EQ(SDL_SaveBMP(screen, frame.c_str()), 0);
    RecordProperty("frame", frame);

    // The farthest a particle gets: its fastest launch speed, for its head start and the frames.
    constexpr float elapsedUnits = (100 + frames * frameMs) * 0.01f;
    std::vector<int> risen(preset.rows.size(), 0);
    int changed = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const Rgb c = pixelAt(screen, x, y);
            if (c == pixelAt(playfield.get(), x, y)) {
                continue;
            }
            ++changed;
            bool explained = false;
            for (size_t i = 0; i < preset.rows.size(); ++i) {
                const Row& row = preset.rows[i];
                const int reach =
                    static_cast<int>(1.2f * static_cast<float>(row.speed) * elapsedUnits) +
                    row.size + 1;
                const bool near =
                    std::abs(x - row.x) <= reach && y >= row.y - reach && y < row.y + row.size;
                if (near && onFade(row, c)) {
                    explained = true;
                    risen[i] += y < row.y - 5;
                }
            }
            EXPECT_TRUE(explained) << "pixel " << x << ", " << y << " is " << c;
        }
    }
    EXPECT_GT(changed, 10);
    for (size_t i = 0; i < preset.rows.size(); ++i) {
        EXPECT_GT(risen[i], 0) << "nothing of row " << i + 1 << " above its launch point";
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, PresetTest, ::testing::ValuesIn(presets()), presetName);

// Off the screen everything is clipped away, and the bursts still finish on time.
TEST_F(FxTest, EffectOffTheScreenDrawsNothingAndStillFinishes) {
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    const SurfacePtr playfield = snapshot(screen);
    spawnExplosion(700, 700);
    drawParticleSystems(screen);
    EXPECT_EQ(differingPixels(screen, playfield.get()), 0);

    uint32_t elapsed = 0;
    while (!particleSystems.empty() && elapsed < 2000) {
        updateParticleSystems(16);
        elapsed += 16;
    }
    EXPECT_TRUE(particleSystems.empty());
    EXPECT_LE(elapsed, 770u + 2 * 16);
}

} // namespace
