#include "fx/particles.h"

#include "fx_fixture.h"
#include "resources/resources.h"
#include "sprites/atlas.h"
#include "support/sdl_test_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr SDL_Color black{0, 0, 0, 0};

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

constexpr double pi = 3.14159265358979323846;
constexpr float gravity = 9.21f;

// A system without particles of its own: a test puts in exactly the particles it needs.
ParticleSystem emptySystem(uint16_t x, uint16_t y, SDL_Color start, SDL_Color end,
                           uint16_t size = 1, bool continuous = false) {
    return ParticleSystem(x, y, 0, start, end, size, 10, 400.0f, continuous);
}

Particle particle(float x, float y, float vx, float vy, uint32_t ttl) {
    return Particle{x, y, vx, vy, ttl, 700};
}

// A surface of a neutral colour that no test particle uses.
constexpr Rgb ground{10, 20, 30};
void fillGround(SDL_Surface* surface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, ground.r, ground.g, ground.b));
}

// 8 bits a channel, so colours can be read back without the 16-bit screen's rounding.
SurfacePtr trueColourSurface() {
    return SurfacePtr(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0));
}

// ---------------------------------------------------------------------------------------------
// Colour fade

struct FadeCase {
    const char* name;
    SDL_Color start;
    SDL_Color end;
    uint32_t ttl;
    Rgb expected;
};

// The fade runs against a fixed 700 ms, and each channel moves by a truncated amount.
const FadeCase fadeCases[] = {
    // A fountain particle with more than 700 ms left is lighter than its start colour.
    {"LongLifeOvershootsStart", {95, 74, 40, 0}, black, 1099, {149, 116, 62}},
    // One millisecond before death the colour is still short of the end colour: trunc(-181.7).
    {"LastMillisecondFallsShortOfEnd", {232, 56, 0, 0}, {50, 0, 0, 0}, 1, {51, 1, 0}},
    {"SevenHundredIsStart", {232, 56, 0, 0}, {50, 0, 0, 0}, 700, {232, 56, 0}},
    {"HalfWay", {232, 56, 0, 0}, {50, 0, 0, 0}, 350, {141, 28, 0}},
    // Rising channels are cut toward zero too.
    {"RisingChannelsTruncate", black, {200, 100, 50, 0}, 1, {199, 99, 49}},
    // 255 + 145 = 400: only the low 8 bits are kept.
    {"OvershootKeepsLowEightBits", {255, 255, 255, 0}, black, 1100, {144, 144, 144}},
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class FadeTest : public FxTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, DrawsTheFadedColour) {
    const FadeCase& c = GetParam();
    ParticleSystem system = emptySystem(0, 0, c.start, c.end, 2);
    system.particles.push_back(particle(5.0f, 6.0f, 0.0f, 0.0f, c.ttl));

    SurfacePtr exact = trueColourSurface();
    ASSERT_TRUE(exact);
    for (SDL_Surface* surface : {exact.get(), screen}) {
        fillGround(surface);
        system.draw(surface);
        EXPECT_EQ(pixelAt(surface, 5, 6), storedColour(surface, c.expected))
            << "at " << int(surface->format->BitsPerPixel) << " bits per pixel";
        EXPECT_EQ(pixelAt(surface, 6, 7), storedColour(surface, c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, FadeTest, ::testing::ValuesIn(fadeCases), caseName<FadeCase>);

// ---------------------------------------------------------------------------------------------
// Where the square goes

struct SquareCase {
    const char* name;
    float x, y;
    uint16_t size;
    int left, top; // the square's corner on the surface
};

const SquareCase squareCases[] = {
    {"CornerIsTruncated", 20.9f, 30.2f, 3, 20, 30},
    {"SizeOne", 7.5f, 8.99f, 1, 7, 8},
    // Cut toward zero, not down: -0.9 lands on column 0 instead of being clipped away.
    {"SmallNegativeCutsToZero", -0.9f, 4.0f, 1, 0, 4},
    {"NegativeCutsTowardZero", -1.5f, -1.7f, 2, -1, -1},
};

void PrintTo(const SquareCase& c, std::ostream* os) {
    *os << c.name;
}

class SquareTest : public FxTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SquareTest, FillsSizeBySizeFromTruncatedCorner) {
    const SquareCase& c = GetParam();
    const SDL_Color white{255, 255, 255, 0};
    ParticleSystem system = emptySystem(0, 0, white, white, c.size);
    system.particles.push_back(particle(c.x, c.y, 0.0f, 0.0f, 700));
    SurfacePtr surface = trueColourSurface();
    ASSERT_TRUE(surface);
    fillGround(surface.get());
    system.draw(surface.get());

    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside =
                x >= c.left && x < c.left + c.size && y >= c.top && y < c.top + c.size;
            const Rgb expected = inside ? Rgb{255, 255, 255} : ground;
            ASSERT_EQ(pixelAt(surface.get(), x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, SquareTest, ::testing::ValuesIn(squareCases),
                         caseName<SquareCase>);

TEST_F(FxTest, DrawSkipsDeadParticlesAndLaterOnesCoverEarlier) {
    ParticleSystem system = emptySystem(0, 0, {200, 0, 0, 0}, {0, 0, 200, 0}, 1);
    system.particles.push_back(particle(3.0f, 3.0f, 0.0f, 0.0f, 700)); // start colour
    system.particles.push_back(particle(3.0f, 3.0f, 0.0f, 0.0f, 350)); // half way, on top
    system.particles.push_back(particle(9.0f, 9.0f, 0.0f, 0.0f, 0));   // dead
    SurfacePtr surface = trueColourSurface();
    ASSERT_TRUE(surface);
    fillGround(surface.get());
    system.draw(surface.get());
    EXPECT_EQ(pixelAt(surface.get(), 3, 3), (Rgb{100, 0, 100}));
    EXPECT_EQ(pixelAt(surface.get(), 9, 9), ground);
}

// ---------------------------------------------------------------------------------------------
// One step of one particle

constexpr uint16_t floorY = 130;

struct StepCase {
    const char* name;
    Particle before;
    uint32_t ms;
    Particle after;
};

// k = 45 ms in units of 100 ms; the flying values below are chosen so that a rounded multiply
// followed by a rounded add would give different floats than the single multiply-add.
const float k45 = 45.0f * 0.01f;

const StepCase stepCases[] = {
    {"DiesWithoutMovingWhenTtlEqualsStep", particle(50.0f, 80.0f, 3.0f, -20.0f, 100), 100,
     particle(50.0f, 80.0f, 3.0f, -20.0f, 0)},
    {"DiesWithoutMovingWhenStepExceedsTtl", particle(50.0f, 80.0f, 3.0f, -20.0f, 30), 100,
     particle(50.0f, 80.0f, 3.0f, -20.0f, 0)},
    // ttl - ms is taken as a signed 32-bit value: 0x80000000 counts as negative.
    {"SignedDifferenceDecidesDeath", particle(50.0f, 80.0f, 3.0f, -20.0f, 0x80000001u), 1,
     particle(50.0f, 80.0f, 3.0f, -20.0f, 0)},
    {"DeadParticleStaysPut", particle(50.0f, 80.0f, 3.0f, -20.0f, 0), 100,
     particle(50.0f, 80.0f, 3.0f, -20.0f, 0)},
    {"OneMillisecondMoreMovesAndKeepsOne", particle(50.0f, 80.0f, 3.0f, -20.0f, 101), 100,
     particle(53.0f, 60.0f, 3.0f, gravity - 20.0f, 1)},
    {"FlyingStepIsOneMultiplyAddEach", particle(50.3f, 123.7f, 12.6f, -21.9f, 500), 45,
     particle(std::fma(12.6f, k45, 50.3f), std::fma(-21.9f, k45, 123.7f), 12.6f,
              std::fma(gravity, k45, -21.9f), 455)},
    {"ZeroMillisecondsChangesNothing", particle(50.3f, 123.7f, 12.6f, -21.9f, 500), 0,
     particle(50.3f, 123.7f, 12.6f, -21.9f, 500)},
    // Exactly on the floor line still counts as flying: gravity is added.
    {"ReachingFloorLineKeepsFlying", particle(50.0f, 120.0f, 3.0f, 10.0f, 500), 100,
     particle(53.0f, 130.0f, 3.0f, 10.0f + gravity, 400)},
    // Below the floor line it lands: the horizontal move stands, the velocity is gone.
    {"PassingFloorLineLands", particle(50.0f, 125.0f, 3.0f, 10.0f, 500), 100,
     particle(53.0f, 130.0f, 0.0f, 0.0f, 400)},
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepTest : public FxTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, FollowsTheStepRules) {
    const StepCase& c = GetParam();
    const ParticleSystem system = emptySystem(50, floorY, black, black);
    Particle p = c.before;
    system.stepParticle(p, c.ms);
    EXPECT_EQ(p, c.after);
}

INSTANTIATE_TEST_SUITE_P(Particles, StepTest, ::testing::ValuesIn(stepCases), caseName<StepCase>);

TEST_F(FxTest, ParticleOnTheFloorDipsAndIsPutBackWithoutDrifting) {
    const ParticleSystem system = emptySystem(50, floorY, black, black);
    Particle p = particle(60.0f, 125.0f, 4.0f, 10.0f, 1000);
    system.stepParticle(p, 100); // lands
    ASSERT_EQ(p, particle(64.0f, 130.0f, 0.0f, 0.0f, 900));
    for (int i = 0; i < 3; ++i) {
        system.stepParticle(p, 100); // on the line: counts as flying, picks up gravity
        EXPECT_EQ(p, particle(64.0f, 130.0f, 0.0f, gravity, 800 - 200 * i));
        system.stepParticle(p, 100); // would sink below: set back on the line
        EXPECT_EQ(p, particle(64.0f, 130.0f, 0.0f, 0.0f, 700 - 200 * i));
    }
}

// ---------------------------------------------------------------------------------------------
// Launch

struct LaunchCase {
    uint16_t originX, originY;
    uint16_t speed;
    float lifetime;
    unsigned seed;
    // The first two particles after std::srand(seed), worked out once from the launch rules and
    // the seed's first eight rand() values.
    Particle first, second;
};

const LaunchCase launchCases[] = {
    {320,
     240,
     30,
     700.0f,
     1,
     {0x1.3349bap+8f, 0x1.b50a0cp+7f, -0x1.04c258p+4f, -0x1.45aea8p+4f, 628, 700},
     {0x1.39d628p+8f, 0x1.cfab98p+7f, -0x1.2ad576p+4f, -0x1.5b3e2cp+4f, 607, 700}},
    {432,
     270,
     40,
     1000.0f,
     77,
     {0x1.c438dcp+8f, 0x1.e873dcp+7f, 0x1.9ecff6p+4f, -0x1.9dc03p+4f, 726, 700},
     {0x1.a936ecp+8f, 0x1.04944ep+8f, -0x1.921a2ep+4f, -0x1.033ceep+5f, 789, 700}},
    {10,
     470,
     15,
     400.0f,
     123456,
     {0x1.30974cp+3f, 0x1.d3291ap+8f, -0x1.566bfep+1f, -0x1.c3be3ep+3f, 339, 700},
     {0x1.617f0ap+3f, 0x1.cb54ccp+8f, 0x1.8ff482p+0f, -0x1.381744p+3f, 41, 700}},
    {600,
     100,
     45,
     500.0f,
     31337,
     {0x1.3466e6p+9f, 0x1.4750b6p+6f, 0x1.e8d728p+4f, -0x1.bf9172p+4f, 402, 700},
     {0x1.28135p+9f, 0x1.fb22d6p+5f, -0x1.4203c2p+3f, -0x1.3dff06p+5f, 123, 700}},
};

class LaunchTest : public FxTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, GivesTheWorkedOutParticlesForTheSeed) {
    const LaunchCase& c = GetParam();
    std::srand(c.seed);
    const ParticleSystem system(c.originX, c.originY, 2, black, black, 1, c.speed, c.lifetime,
                                false);
    ASSERT_EQ(system.particles.size(), 2u);
    EXPECT_EQ(system.particles[0], c.first);
    EXPECT_EQ(system.particles[1], c.second);
    // The constructor makes no draws beyond its particles' four each.
    const int next = std::rand();
    std::srand(c.seed);
    for (int i = 0; i < 8; ++i) {
        std::rand();
    }
    EXPECT_EQ(next, std::rand());
}

INSTANTIATE_TEST_SUITE_P(Particles, LaunchTest, ::testing::ValuesIn(launchCases),
                         [](const ::testing::TestParamInfo<LaunchCase>& param) {
                             return "Seed" + std::to_string(param.param.seed);
                         });

struct ConeCase {
    uint16_t speed;
    int fastest; // the highest launch speed this base speed can give
};

const ConeCase coneCases[] = {{10, 11}, {15, 17}, {30, 35}, {45, 53}};

class ConeTest : public FxTest, public ::testing::WithParamInterface<ConeCase> {};

// After the head start of up to 100 ms every particle is still inside the 90 degree cone above
// its launch point, and its velocity tells the cone and speed it was launched with.
TEST_P(ConeTest, LaunchStaysInsideTheConeAndLifeRange) {
    const ConeCase& c = GetParam();
    constexpr uint16_t ox = 320, oy = 400;
    constexpr float lifetime = 1000.0f;
    const ParticleSystem system(ox, oy, 4000, black, black, 1, c.speed, lifetime, false);

    const float cos45 = static_cast<float>(std::cos(pi / 4));
    const float sideMax = static_cast<float>(c.fastest) * cos45 + 1e-3f;
    float leftmost = 0.0f, rightmost = 0.0f;
    bool someFalling = false;
    for (const Particle& p : system.particles) {
        ASSERT_EQ(p.maxTtl, 700u);
        ASSERT_GE(p.ttl, 100u);
        ASSERT_LE(p.ttl, 1100u);
        ASSERT_LE(p.y, static_cast<float>(oy));
        ASSERT_LE(std::fabs(p.x - ox), (oy - p.y) + 1e-3f) << "outside the cone";
        ASSERT_LE(std::fabs(p.vx), sideMax);
        // Launched upward at no less than speed * sin 45; the head start adds at most 9.21.
        ASSERT_GE(p.vy, -static_cast<float>(c.fastest) - 1e-3f);
        ASSERT_LE(p.vy, -c.speed * cos45 + gravity + 1e-3f);
        leftmost = std::min(leftmost, p.vx);
        rightmost = std::max(rightmost, p.vx);
        someFalling = someFalling || p.vy > 0.0f;
    }
    // Both edges of the cone are used, at full speed.
    EXPECT_LT(leftmost, -0.97f * sideMax);
    EXPECT_GT(rightmost, 0.97f * sideMax);
    // A slow particle near the cone's edge can be falling already after its head start.
    EXPECT_EQ(someFalling, c.speed == 10);
}

INSTANTIATE_TEST_SUITE_P(Particles, ConeTest, ::testing::ValuesIn(coneCases),
                         [](const ::testing::TestParamInfo<ConeCase>& param) {
                             return "Speed" + std::to_string(param.param.speed);
                         });

// ---------------------------------------------------------------------------------------------
// Advancing a system

bool anyAlive(const ParticleSystem& system) {
    return std::any_of(system.particles.begin(), system.particles.end(),
                       [](const Particle& p) { return p.ttl != 0; });
}

class BurstEndTest : public FxTest, public ::testing::WithParamInterface<uint32_t> {};

// A burst of lifetime 400 lives at most 440 ms; it still reports itself alive in the update in
// which its last particle dies and finishes in the next.
TEST_P(BurstEndTest, FinishesOneUpdateAfterItsLastParticleDies) {
    const uint32_t frameMs = GetParam();
    ParticleSystem burst(300, 300, 200, black, black, 1, 20, 400.0f, false);
    uint32_t longest = 0;
    for (const Particle& p : burst.particles) {
        longest = std::max(longest, p.ttl);
    }
    ASSERT_LE(longest, 440u);
    ASSERT_GT(longest, 400u) << "lives from 0.1 to 1.1 times the lifetime";

    const uint32_t updatesToDie = (longest + frameMs - 1) / frameMs;
    for (uint32_t i = 1; i <= updatesToDie; ++i) {
        EXPECT_TRUE(anyAlive(burst)) << "before update " << i;
        ASSERT_TRUE(burst.update(frameMs)) << "update " << i;
    }
    EXPECT_FALSE(anyAlive(burst));
    EXPECT_LE(updatesToDie * frameMs, 440u + frameMs - 1);
    EXPECT_FALSE(burst.update(frameMs));
}

INSTANTIATE_TEST_SUITE_P(Particles, BurstEndTest, ::testing::Values(1u, 10u, 16u, 33u, 440u));

TEST_F(FxTest, EmptyBurstFinishesAtOnceEmptyContinuousNever) {
    ParticleSystem burst = emptySystem(1, 1, black, black, 1, false);
    ParticleSystem continuous = emptySystem(1, 1, black, black, 1, true);
    EXPECT_FALSE(burst.update(16));
    EXPECT_TRUE(continuous.update(16));
    EXPECT_TRUE(continuous.update(0));
}

// A system with flying, resting and dead particles, as after some frames of play.
ParticleSystem mixedSystem(bool continuous) {
    ParticleSystem system(200, 300, 30, {200, 0, 0, 0}, black, 1, 30, 700.0f, continuous);
    system.particles[4] = particle(210.0f, 300.0f, 0.0f, 0.0f, 250); // resting
    system.particles[7].ttl = 0;                                     // dead
    system.particles[20].ttl = 0;
    return system;
}

TEST_F(FxTest, UpdateByZeroLeavesABurstAsItWas) {
    ParticleSystem burst = mixedSystem(false);
    const std::vector<Particle> before = burst.particles;
    EXPECT_TRUE(burst.update(0));
    EXPECT_EQ(burst.particles, before);
}

class RelaunchTest : public FxTest, public ::testing::WithParamInterface<uint32_t> {};

// A dead particle of a continuous system is launched again and does not move further in that
// update; the others are stepped as usual.
TEST_P(RelaunchTest, ContinuousRelaunchesDeadParticlesWithoutMovingThem) {
    const uint32_t ms = GetParam();
    ParticleSystem system = mixedSystem(true);
    std::vector<Particle> expected = system.particles;
    const unsigned relaunchSeed = 99;
    std::srand(relaunchSeed);
    for (Particle& p : expected) {
        if (p.ttl != 0) {
            system.stepParticle(p, ms);
        } else {
            system.launchParticle(p);
        }
    }

    std::srand(relaunchSeed);
    EXPECT_TRUE(system.update(ms));
    EXPECT_EQ(system.particles, expected);
    EXPECT_NE(system.particles[7].ttl, 0u);
    EXPECT_NE(system.particles[20].ttl, 0u);
}

INSTANTIATE_TEST_SUITE_P(Particles, RelaunchTest, ::testing::Values(0u, 50u));

TEST_F(FxTest, CopyOwnsItsOwnParticles) {
    const ParticleSystem original(100, 200, 25, {1, 2, 3, 0}, {4, 5, 6, 0}, 2, 30, 700.0f, false);
    const std::vector<Particle> before = original.particles;
    {
        ParticleSystem copy = original;
        ASSERT_EQ(copy.particles, original.particles);
        EXPECT_NE(copy.particles.data(), original.particles.data());
        copy.update(100);
        EXPECT_NE(copy.particles, before);
    }
    EXPECT_EQ(original.particles, before);

    ParticleSystem assigned(1, 1, 3, black, black, 1, 10, 100.0f, true);
    assigned = original;
    EXPECT_EQ(assigned.particles, before);
    EXPECT_EQ(assigned.originX, 100);
    EXPECT_FALSE(assigned.continuous);
    assigned.particles[0].ttl = 0;
    EXPECT_EQ(original.particles, before);
}

// ---------------------------------------------------------------------------------------------
// The walk over every live effect

TEST_F(FxTest, SystemsAreDrawnOldestFirst) {
    const Rgb colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    for (const Rgb& c : colours) {
        const SDL_Color colour{c.r, c.g, c.b, 0};
        particleSystems.push_back(emptySystem(0, 0, colour, colour, 4));
        particleSystems.back().particles.push_back(particle(100.0f, 100.0f, 0.0f, 0.0f, 700));
    }
    // The oldest has a second particle no other covers.
    particleSystems.front().particles.push_back(particle(120.0f, 100.0f, 0.0f, 0.0f, 700));

    fillGround(screen);
    drawParticleSystems(screen);
    EXPECT_EQ(pixelAt(screen, 101, 101), storedColour(screen, colours[2]));
    EXPECT_EQ(pixelAt(screen, 121, 101), storedColour(screen, colours[0]));

    particleSystems.pop_back();
    drawParticleSystems(screen);
    EXPECT_EQ(pixelAt(screen, 101, 101), storedColour(screen, colours[1]));
}

std::vector<uint16_t> originsOf(const std::list<ParticleSystem>& systems) {
    std::vector<uint16_t> origins;
    std::transform(systems.begin(), systems.end(), std::back_inserter(origins),
                   [](const ParticleSystem& s) { return s.originX; });
    return origins;
}

// Systems are told apart by their originX.
TEST_F(FxTest, UpdateRemovesFinishedSystemsAndKeepsTheRestInOrder) {
    particleSystems.push_back(emptySystem(1, 0, black, black));          // empty: finished
    particleSystems.push_back(emptySystem(2, 0, black, black, 1, true)); // continuous
    particleSystems.push_back(emptySystem(3, 0, black, black));          // only dead particles
    particleSystems.back().particles.push_back(particle(3.0f, 0.0f, 0.0f, 0.0f, 0));
    particleSystems.push_back(emptySystem(4, 0, black, black)); // alive
    particleSystems.back().particles.push_back(particle(4.0f, 0.0f, 0.0f, 0.0f, 500));
    particleSystems.push_back(emptySystem(5, 0, black, black)); // its last particle dies now
    particleSystems.back().particles.push_back(particle(5.0f, 0.0f, 0.0f, 0.0f, 10));
    particleSystems.push_back(emptySystem(6, 0, black, black)); // finished, last in the list

    updateParticleSystems(16);
    ASSERT_EQ(originsOf(particleSystems), (std::vector<uint16_t>{2, 4, 5}));
    // The walk went on past the removed systems: the live one was advanced.
    EXPECT_EQ(std::next(particleSystems.begin())->particles[0].ttl, 484u);

    updateParticleSystems(16);
    EXPECT_EQ(originsOf(particleSystems), (std::vector<uint16_t>{2, 4}));
}

} // namespace
