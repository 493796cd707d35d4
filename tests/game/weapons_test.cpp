#include "game_fixture.h"

#include "fx/effects.h"
#include "game/weapons.h"
#include "sprites/atlas.h"
#include "support/played_samples.h"

#include <functional>
#include <vector>

namespace {

// An effect the game should have spawned: which preset, at which point.
struct Effect {
    Preset preset;
    int x;
    int y;
};

// particleSystems holds exactly these effects, in this order.
void expectEffects(const std::vector<Effect>& effects) {
    auto system = particleSystems.begin();
    for (size_t i = 0; i < effects.size(); ++i) {
        for (const SystemLook& look : systemsOf(effects[i].preset)) {
            ASSERT_NE(system, particleSystems.end()) << "effect " << i << " missing";
            EXPECT_EQ(system->originX, effects[i].x) << "effect " << i;
            EXPECT_EQ(system->originY, effects[i].y) << "effect " << i;
            EXPECT_TRUE(sameColour(system->startColour, look.startColour)) << "effect " << i;
            EXPECT_EQ(system->particles.size(), look.particles) << "effect " << i;
            ++system;
        }
    }
    EXPECT_EQ(system, particleSystems.end()) << "more effects than expected";
}

// A shot that hit nothing made no sound on any channel.
void expectSilence() {
    EXPECT_EQ(channelsPlayingAnything(), 0);
}

class WeaponsTest : public GameTest {
  protected:
    void expectBackground(const std::vector<Stamp>& stamps) {
        SurfacePtr want = withStamps(stamps);
        if (!stamps.empty()) {
            ASSERT_GT(differingPixels(want.get(), fresh.get()), 0) << "stamp invisible here";
        }
        EXPECT_EQ(differingPixels(background, want.get()), 0);
    }

    void expectUnmarked() { expectBackground({}); }
};

// --- Shots ---

using ShootAtTest = WeaponsTest;

struct BonusShot {
    int dx;
    int dy;
    bool collected;
};

// The crate's click box is its sprite: left and top edges in, right and bottom edges out.
constexpr BonusShot bonusShots[] = {
    {0, 0, true}, {13, 8, true}, {14, 0, false}, {0, 9, false}, {-1, 0, false}, {0, -1, false},
};

TEST_F(ShootAtTest, CrateIsPickedUpInsideItsBoxAndTheGroundUnderItIsHitToo) {
    for (const BonusShot& c : bonusShots) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        SetUp();
        bonusVisible = 1;
        bonusX = 100;
        bonusY = 400;
        const int x = bonusX + c.dx, y = bonusY + c.dy;
        shootAt(x, y);
        EXPECT_EQ(bonusVisible, c.collected ? 0 : 1);
        EXPECT_EQ(grenades, c.collected ? 6 : 3);
        // The crate lies on the ground, so with no enemy hit the shot still hits the dirt.
        expectBackground({{bulletMarkRect, {x - 2, y - 4}}});
        expectEffects({{spawnDust, x, y}});
        EXPECT_TRUE(playingOn(shotChannel, shotSound));
        EXPECT_EQ(channelsPlayingAnything(), 1);
    }
}

TEST_F(ShootAtTest, CrateOffTheGroundIsPickedUpSilentlyWithoutAMark) {
    bonusVisible = 1;
    bonusX = 400;
    bonusY = 255;
    shootAt(405, 258);
    EXPECT_EQ(bonusVisible, 0);
    EXPECT_EQ(grenades, 6);
    expectUnmarked();
    expectEffects({});
    expectSilence();
}

TEST_F(ShootAtTest, HiddenCrateCannotBePickedUp) {
    bonusX = 400;
    bonusY = 255;
    shootAt(405, 258);
    EXPECT_EQ(grenades, 3);
}

TEST_F(ShootAtTest, OneShotKillsOnlyTheFirstSoldierUnderThePixel) {
    lightEnemies = {{100, 400, 0}, {104, 402, 0}, {300, 400, 0}};
    shootAt(105, 405);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(points, 10);
    // The survivors keep their places at the front; the wave for kill 1 adds one soldier.
    ASSERT_EQ(lightEnemies.size(), 3u);
    EXPECT_EQ(lightEnemies.front().x, 104);
    EXPECT_EQ(std::next(lightEnemies.begin())->x, 300);
    EXPECT_EQ(lightEnemies.back().x, -10);
    EXPECT_TRUE(heavyEnemies.empty());
    expectBackground({{remainsRect, {100, 405}}});
    expectEffects({{spawnBlood, 105, 405}});
    EXPECT_TRUE(playingOn(shotChannel, shotSound));
    EXPECT_EQ(channelsPlaying(gaspSound), 1);
    EXPECT_FALSE(playingOn(shotChannel, gaspSound));
    EXPECT_EQ(channelsPlayingAnything(), 2);
}

TEST_F(ShootAtTest, VehicleTakesFourRicochetsAndBlowsUpOnTheFifthShot) {
    heavyEnemies = {{100, 350, 0}};
    for (int shot = 1; shot <= 4; ++shot) {
        SCOPED_TRACE(shot);
        Mix_HaltChannel(-1);
        shootAt(110, 360);
        ASSERT_EQ(heavyEnemies.size(), 1u);
        EXPECT_EQ(heavyEnemies.front().hits, shot);
        EXPECT_TRUE(playingOn(shotChannel, shotSound));
        EXPECT_EQ(channelsPlaying(ricochetSound), 1);
        EXPECT_FALSE(playingOn(shotChannel, ricochetSound));
        EXPECT_EQ(channelsPlayingAnything(), 2);
        EXPECT_EQ(kills, 0);
        expectUnmarked();
        expectEffects({});
    }
    Mix_HaltChannel(-1);
    shootAt(110, 360);
    EXPECT_TRUE(heavyEnemies.empty());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(points, 100);
    // The wave that follows kill 1: one soldier.
    ASSERT_EQ(lightEnemies.size(), 1u);
    EXPECT_EQ(lightEnemies.front().x, -10);
    expectBackground({{wreckRect, {105, 360}}});
    expectEffects({{spawnExplosion, 110, 360}});
    EXPECT_TRUE(playingOn(shotChannel, shotSound));
    EXPECT_EQ(channelsPlaying(explodeSound), 1);
    EXPECT_EQ(channelsPlaying(ricochetSound), 0);
    EXPECT_EQ(channelsPlayingAnything(), 2);
}

TEST_F(ShootAtTest, ShotThroughASoldierAlsoHitsTheVehicleBehindHim) {
    heavyEnemies = {{100, 350, 0}};
    lightEnemies = {{110, 352, 0}};
    shootAt(112, 355);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(points, 10);
    ASSERT_EQ(heavyEnemies.size(), 1u);
    EXPECT_EQ(heavyEnemies.front().hits, 1);
    expectBackground({{remainsRect, {110, 357}}});
    expectEffects({{spawnBlood, 112, 355}});
    EXPECT_TRUE(playingOn(shotChannel, shotSound));
    EXPECT_EQ(channelsPlaying(gaspSound), 1);
    EXPECT_EQ(channelsPlaying(ricochetSound), 1);
}

struct TwoVehicles {
    int hitsFirst;
    int hitsSecond;
    int firstAfter; // hits afterwards, or -1 if destroyed
    int secondAfter;
};

constexpr int destroyed = -1;

// Every vehicle under the pixel takes the hit until one of them is destroyed by it.
constexpr TwoVehicles twoVehicles[] = {
    {0, 0, 1, 1},
    {4, 0, destroyed, 0},
    {0, 4, 1, destroyed},
    {4, 4, destroyed, 4},
};

TEST_F(ShootAtTest, OverlappingVehiclesAreAllHitUntilOneIsDestroyed) {
    for (const TwoVehicles& c : twoVehicles) {
        SCOPED_TRACE(testing::Message() << c.hitsFirst << ", " << c.hitsSecond);
        SetUp();
        heavyEnemies = {{100, 350, c.hitsFirst}, {105, 352, c.hitsSecond}};
        shootAt(110, 355);
        const bool anyDestroyed = c.firstAfter == destroyed || c.secondAfter == destroyed;
        // Kill 1 brings no vehicle, so the list holds only the survivors.
        ASSERT_EQ(heavyEnemies.size(), anyDestroyed ? 1u : 2u);
        auto survivor = heavyEnemies.begin();
        if (c.firstAfter != destroyed) {
            EXPECT_EQ(survivor->x, 100);
            EXPECT_EQ(survivor->hits, c.firstAfter);
            ++survivor;
        }
        if (c.secondAfter != destroyed) {
            EXPECT_EQ(survivor->x, 105);
            EXPECT_EQ(survivor->hits, c.secondAfter);
        }
        EXPECT_EQ(points, anyDestroyed ? 100 : 0);
        EXPECT_EQ(kills, anyDestroyed ? 1 : 0);
    }
}

TEST_F(ShootAtTest, ShotIntoTheDirtLeavesABulletMarkAndDust) {
    shootAt(150, 420);
    expectBackground({{bulletMarkRect, {148, 416}}});
    expectEffects({{spawnDust, 150, 420}});
    EXPECT_TRUE(playingOn(shotChannel, shotSound));
    EXPECT_EQ(channelsPlayingAnything(), 1);
    EXPECT_EQ(kills, 0);
}

TEST_F(ShootAtTest, ShotBesideTheGroundThatHitsNothingIsSilentAndLeavesNoMark) {
    const Point misses[] = {{150, 250}, {150, 100}, {500, 400}, {600, 470}};
    for (const Point& p : misses) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        shootAt(p.x, p.y);
        expectUnmarked();
        expectEffects({});
        expectSilence();
    }
}

// --- Sounds ---

// The gunshot has a channel of its own, so that each shot cuts off the one before; every other
// sample takes whichever channel is free.
constexpr int gunshotChannel = 1;
constexpr int anyFreeChannel = -1;

// A sample the rules start: which one, on which channel. Each is played once, with no time limit.
struct Start {
    Mix_Chunk* sample;
    int channel;
};

const char* nameOf(Mix_Chunk* sample) {
    return sample == shotSound       ? "gunshot"
           : sample == gaspSound     ? "gasp"
           : sample == ricochetSound ? "ricochet"
           : sample == explodeSound  ? "explosion"
                                     : "another sample";
}

void expectStarts(const std::vector<Start>& want) {
    const std::vector<SampleStart>& got = sampleStarts();
    ASSERT_EQ(got.size(), want.size()) << "samples started";
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sample " << i << ", " << nameOf(want[i].sample));
        EXPECT_STREQ(nameOf(got[i].sample), nameOf(want[i].sample));
        EXPECT_EQ(got[i].channel, want[i].channel);
        EXPECT_EQ(got[i].loops, 0) << "played more than once";
        EXPECT_EQ(got[i].ticks, -1) << "cut short";
    }
}

using SoundTest = WeaponsTest;

TEST_F(SoundTest, EveryEventStartsItsSamplesOnceInTheirOrder) {
    const struct {
        const char* event;
        std::function<void()> happen;
        std::vector<Start> starts;
    } cases[] = {
        {"shot kills a soldier",
         [] {
             lightEnemies = {{100, 400, 0}};
             shootAt(105, 405);
         },
         {{gaspSound, anyFreeChannel}, {shotSound, gunshotChannel}}},
        {"shot hits a vehicle",
         [] {
             heavyEnemies = {{100, 350, 0}};
             shootAt(110, 360);
         },
         {{shotSound, gunshotChannel}, {ricochetSound, anyFreeChannel}}},
        {"fifth shot destroys a vehicle",
         [] {
             heavyEnemies = {{100, 350, 4}};
             shootAt(110, 360);
         },
         {{shotSound, gunshotChannel}, {explodeSound, anyFreeChannel}}},
        {"shot through a soldier into a vehicle",
         [] {
             heavyEnemies = {{100, 350, 0}};
             lightEnemies = {{110, 352, 0}};
             shootAt(112, 355);
         },
         {{gaspSound, anyFreeChannel},
          {shotSound, gunshotChannel},
          {shotSound, gunshotChannel},
          {ricochetSound, anyFreeChannel}}},
        {"shot into the dirt", [] { shootAt(150, 420); }, {{shotSound, gunshotChannel}}},
        {"shot picks up the crate above the ground",
         [] {
             bonusVisible = 1;
             bonusX = 400;
             bonusY = 255;
             shootAt(405, 258);
         },
         {}},
        // The blast's kills make no sound of their own: the landing plays the explosion once.
        {"grenade lands among enemies",
         [] {
             lightEnemies = {{205, 415, 0}};
             heavyEnemies = {{190, 400, 2}};
             grenadesInFlight = {{200.0f, 419.5f, 0.0f, 0.0f, 420}};
             updateGrenades(1.0f);
         },
         {{explodeSound, anyFreeChannel}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        SetUp();
        forgetSampleStarts();
        c.happen();
        expectStarts(c.starts);
    }
}

// With channel 0 busy the gasp, started first on any free channel, gets channel 1, where the
// gunshot that follows cuts it off: the gunshot is heard, the older sound on channel 0 plays on.
TEST_F(SoundTest, KillWithChannelZeroBusyStartsTheGaspWhereTheGunshotThenCutsItOff) {
    ASSERT_EQ(Mix_PlayChannel(0, explodeSound, 0), 0) << Mix_GetError();
    forgetSampleStarts();
    lightEnemies = {{100, 400, 0}};
    shootAt(105, 405);
    expectStarts({{gaspSound, anyFreeChannel}, {shotSound, gunshotChannel}});
    ASSERT_EQ(sampleStarts().size(), 2u);
    EXPECT_EQ(sampleStarts()[0].playedOn, 1) << "the gasp did not take the first free channel";
    EXPECT_EQ(sampleStarts()[1].playedOn, gunshotChannel);
    EXPECT_TRUE(playingOn(0, explodeSound));
    EXPECT_TRUE(playingOn(gunshotChannel, shotSound));
    EXPECT_EQ(channelsPlaying(gaspSound), 0);
    EXPECT_EQ(channelsPlayingAnything(), 2);
}

// --- Grenades ---

using GrenadeTest = WeaponsTest;

struct Throw {
    uint8_t grenadesBefore;
    int x;
    int y;
    bool thrown;
};

constexpr Throw throwsCases[] = {
    {0, 200, 400, false}, // none left
    {3, 60, 400, false},  // the strip along the left edge
    {3, 61, 400, true},   // just right of it
    {3, 200, 250, false}, // the horizon row itself
    {3, 200, 251, true},  // the first row below it
    {3, 390, 400, false}, // right of the ground's edge
    {1, 385, 400, true},  // on the edge, with the last grenade
};

TEST_F(GrenadeTest, ThrowUsesAGrenadeOnlyOntoTheThrowableGround) {
    for (const Throw& c : throwsCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        grenades = c.grenadesBefore;
        throwGrenade(c.x, c.y);
        EXPECT_EQ(grenades, c.thrown ? c.grenadesBefore - 1 : c.grenadesBefore);
        ASSERT_EQ(grenadesInFlight.size(), c.thrown ? 1u : 0u);
        if (c.thrown) {
            const Grenade& g = grenadesInFlight.back();
            EXPECT_EQ(g.x, static_cast<float>(c.x));
            EXPECT_EQ(g.y, static_cast<float>(c.y - 400));
            EXPECT_EQ(g.vx, 0.0f);
            EXPECT_EQ(g.vy, 0.0f);
            EXPECT_EQ(g.targetY, c.y);
        }
        expectSilence();
        expectEffects({});
    }
}

TEST_F(GrenadeTest, FallsFourHundredPixelsAndLandsExactlyOnTheClickedRow) {
    throwGrenade(200, 420);
    // Speed first, then position with the new speed: with dt = 0.16 the drop takes 56 steps
    // (9.81 * 0.16^2 * 56 * 57 / 2 >= 400), one step fewer than with the old speed.
    constexpr float dt = 0.16f;
    constexpr int landingStep = 56;
    for (int step = 1; step < landingStep; ++step) {
        updateGrenades(dt);
        ASSERT_EQ(grenadesInFlight.size(), 1u) << "landed early, step " << step;
        EXPECT_LT(grenadesInFlight.front().y, 420.0f);
    }
    expectUnmarked();
    updateGrenades(dt);
    EXPECT_TRUE(grenadesInFlight.empty());
    expectBackground({{craterRect, {194, 415}}});
    expectEffects({{spawnExplosion, 200, 420}});
    EXPECT_EQ(channelsPlaying(explodeSound), 1);
    EXPECT_EQ(channelsPlayingAnything(), 1);
}

struct Drawn {
    float x;
    float y;
    int drawX;
    int drawY;
    // Where dropping the half pixel, or rounding down instead of toward zero, would draw it.
    int wrongX;
    int wrongY;
};

// Half a pixel is added and the result truncated toward zero.
constexpr Drawn drawnCases[] = {
    {100.6f, 50.4f, 101, 50, 100, 50},
    {100.4f, 50.5f, 100, 51, 100, 50},
    {-0.7f, 60.2f, 0, 60, -1, 60},
};

TEST_F(GrenadeTest, GrenadeInFlightIsDrawnAtItsRoundedPosition) {
    for (const Drawn& c : drawnCases) {
        SCOPED_TRACE(c.x);
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        grenadesInFlight = {{c.x, c.y, 0.0f, 0.0f, 400}};
        updateGrenades(0.0f);
        SurfacePtr want = snapshot(background);
        blitCell(want.get(), grenadeRect, c.drawX, c.drawY);
        SurfacePtr wrong = snapshot(background);
        blitCell(wrong.get(), grenadeRect, c.wrongX, c.wrongY);
        ASSERT_GT(differingPixels(want.get(), wrong.get()), 0);
        EXPECT_EQ(differingPixels(screen, want.get()), 0);
    }
}

// A grenade is drawn only while it falls: in the frame it lands it is gone, and only the marks and
// the explosion show where it came down. The one still falling beside it is drawn.
TEST_F(GrenadeTest, GrenadeIsNotDrawnInTheFrameItLands) {
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    SurfacePtr before = snapshot(screen);
    grenadesInFlight = {{150.0f, 419.5f, 0.0f, 0.0f, 420}, {300.0f, 100.0f, 0.0f, 0.0f, 420}};
    updateGrenades(1.0f);
    ASSERT_EQ(grenadesInFlight.size(), 1u);
    ASSERT_EQ(grenadesInFlight.front().y, 100.0f + 9.81f);

    SurfacePtr want = snapshot(before.get());
    blitCell(want.get(), grenadeRect, 300, 110);
    for (const Point& flash : {Point{150, 420}, Point{150, 429}}) {
        SurfacePtr flashed = snapshot(want.get());
        blitCell(flashed.get(), grenadeRect, flash.x, flash.y);
        ASSERT_GT(differingPixels(flashed.get(), want.get()), 0) << "a grenade there is invisible";
    }
    EXPECT_EQ(differingPixels(screen, want.get()), 0);
}

TEST_F(GrenadeTest, SeveralGrenadesAreHandledOnceEachInListOrder) {
    grenadesInFlight = {
        {100.0f, 395.0f, 0.0f, 0.0f, 400},
        {300.0f, 100.0f, 0.0f, 0.0f, 400},
        {150.0f, 445.0f, 0.0f, 0.0f, 450},
    };
    lightEnemies = {{120, 420, 0}};
    updateGrenades(1.0f);
    ASSERT_EQ(grenadesInFlight.size(), 1u);
    EXPECT_EQ(grenadesInFlight.front().y, 100.0f + 9.81f);
    EXPECT_EQ(grenadesInFlight.front().vy, 9.81f);
    // The first blast already threw the soldier back out of the second one's reach.
    EXPECT_EQ(kills, 1);
    ASSERT_EQ(lightEnemies.size(), 1u);
    expectEffects({{spawnExplosion, 100, 400}, {spawnBlood, 120, 420}, {spawnExplosion, 150, 450}});
    expectBackground(
        {{craterRect, {94, 395}}, {remainsRect, {120, 425}}, {craterRect, {144, 445}}});
    EXPECT_EQ(channelsPlaying(explodeSound), 2);
}

TEST_F(GrenadeTest, BlastKillsEverythingWithin50PixelsOfItsCorner) {
    lightEnemies = {{230, 440, 0}, {250, 420, 0}, {230, 461, 0}};
    heavyEnemies = {{180, 400, 3}, {200, 471, 2}};
    // Each kill's effect makes its draws before the enemy's new place is drawn, x before y.
    constexpr unsigned blastSeed = 2200;
    const std::vector<int> draws =
        replayDraws(blastSeed, 2 * (drawsOf(spawnBlood) + 2) + drawsOf(spawnExplosion) + 2);
    std::vector<Point> expected;
    size_t at = 0;
    for (Preset effect : {spawnBlood, spawnBlood, spawnExplosion}) {
        at += drawsOf(effect);
        const bool heavy = effect == spawnExplosion;
        const CoordRule x{-100, heavy ? 70 : 90}, y{310, 120};
        EXPECT_TRUE(tellsApart(draws[at], draws[at + 1], x, y, {heavy ? 90 : 70}));
        expected.push_back({coordFromDraw(draws[at], x.base, x.span),
                            coordFromDraw(draws[at + 1], y.base, y.span)});
        at += 2;
    }

    explodeAt(200, 420);
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(points, 30); // ten for either kind
    // Nothing is erased: the dead walk in again from the left.
    ASSERT_EQ(lightEnemies.size(), 3u);
    ASSERT_EQ(heavyEnemies.size(), 2u);
    auto light = lightEnemies.begin();
    for (int i = 0; i < 2; ++i, ++light) {
        SCOPED_TRACE(i);
        EXPECT_EQ(light->x, expected[i].x);
        EXPECT_EQ(light->y, expected[i].y);
        EXPECT_EQ(light->hits, 0);
    }
    EXPECT_EQ(light->x, 230);
    EXPECT_EQ(light->y, 461);
    const Enemy& blown = heavyEnemies.front();
    EXPECT_EQ(blown.x, expected[2].x);
    EXPECT_EQ(blown.y, expected[2].y);
    EXPECT_EQ(blown.hits, 0);
    EXPECT_EQ(heavyEnemies.back().x, 200);
    EXPECT_EQ(heavyEnemies.back().hits, 2);
    expectBackground(
        {{remainsRect, {230, 445}}, {remainsRect, {250, 425}}, {wreckRect, {185, 410}}});
    expectEffects({{spawnBlood, 230, 440}, {spawnBlood, 250, 420}, {spawnExplosion, 180, 400}});
    expectSilence();
    EXPECT_EQ(grenades, 3);
}

TEST_F(GrenadeTest, BlastKillsAVehicleWhateverItsHits) {
    heavyEnemies = {{180, 400, 0}};
    const std::vector<int> draws = replayDraws(seed, drawsOf(spawnExplosion) + 2);
    explodeAt(180, 400);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(points, 10);
    EXPECT_EQ(heavyEnemies.front().x, coordFromDraw(draws[drawsOf(spawnExplosion)], -100, 70));
    EXPECT_EQ(heavyEnemies.front().y, coordFromDraw(draws[drawsOf(spawnExplosion) + 1], 310, 120));
}

struct BlastOnCrate {
    int x;
    int y;
    bool collected;
};

// Measured from the crate's top-left corner, not from its 14x9 sprite.
constexpr BlastOnCrate blastsOnCrate[] = {
    {200, 380, true}, {100, 380, true},  {150, 430, true},  {199, 381, true},
    {157, 384, true}, {180, 421, false}, {201, 380, false}, {150, 331, true},
};

TEST_F(GrenadeTest, BlastCollectsTheCrateUpTo50PixelsFromItsCorner) {
    for (const BlastOnCrate& c : blastsOnCrate) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        bonusVisible = 1;
        bonusX = 150;
        bonusY = 380;
        explodeAt(c.x, c.y);
        EXPECT_EQ(bonusVisible, c.collected ? 0 : 1);
        EXPECT_EQ(grenades, c.collected ? 6 : 3);
    }
}

// --- The crate ---

using BonusTest = WeaponsTest;

TEST_F(BonusTest, DrawnOnlyWhileVisible) {
    bonusX = 200;
    bonusY = 380;
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    drawBonus();
    EXPECT_EQ(differingPixels(screen, background), 0);

    bonusVisible = 1;
    drawBonus();
    SurfacePtr want = snapshot(background);
    blitCell(want.get(), bonusRect, 200, 380);
    ASSERT_GT(differingPixels(want.get(), background), 0);
    EXPECT_EQ(differingPixels(screen, want.get()), 0);
}

TEST_F(BonusTest, ExpiresOnlyOnceItsDeadlineHasPassed) {
    const struct {
        uint32_t now;
        bool visible;
    } cases[] = {{4999, true}, {5000, true}, {5001, false}, {100000, false}};
    for (const auto& c : cases) {
        bonusVisible = 1;
        bonusDeadline = 5000;
        expireBonus(c.now);
        EXPECT_EQ(bonusVisible, c.visible ? 1 : 0) << c.now;
    }
}

} // namespace
