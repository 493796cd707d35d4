#include "game_fixture.h"

#include "fx/effects.h"
#include "game/weapons.h"
#include "sprites/atlas.h"

#include <functional>
#include <string>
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

// A silent event started no sample.
void expectSilence() {
    expectStarts({});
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

// An enemy the wave brought in: it enters at the left edge, at a height of its own drawing (the
// waves' tests pin the heights).
constexpr int drawnHeight = -1;

void expectEnemies(const char* kind, const std::list<Enemy>& got, const std::vector<Enemy>& want) {
    ASSERT_EQ(got.size(), want.size()) << kind;
    auto enemy = got.begin();
    for (size_t i = 0; i < want.size(); ++i, ++enemy) {
        SCOPED_TRACE(testing::Message() << kind << " " << i);
        EXPECT_EQ(enemy->x, want[i].x);
        if (want[i].y != drawnHeight) {
            EXPECT_EQ(enemy->y, want[i].y);
        }
        EXPECT_EQ(enemy->hits, want[i].hits);
    }
}

// The counters a shot may change.
struct Counters {
    int kills;
    int points;
    int grenades;
    int bonusVisible;
};

constexpr Counters untouched{0, 0, 3, 0};

// Where the crate lies, and whether it shows.
struct Crate {
    bool shown;
    Point at;
};

// One scenario: the field before, the shots fired at it, and all they leave behind.
struct ShotCase {
    std::string name;
    std::vector<Enemy> light, heavy; // the enemies before, front to back
    Crate crate;
    std::vector<Point> shots;
    Counters after;
    std::vector<Enemy> lightAfter, heavyAfter;
    std::vector<Stamp> stamps;
    std::vector<Effect> effects;
    std::vector<Start> samples;
};

// Where the crate lies: on the ground, and off it above the horizon.
constexpr Point crateOnGround{100, 400};
constexpr Point crateAboveGround{400, 255};
constexpr Crate noCrate{false, {0, 0}};

// The crate's click box is its sprite: left and top edges in, right and bottom edges out. It lies
// on the ground, so with no enemy hit every shot also hits the dirt.
ShotCase crateShot(int dx, int dy, bool collected) {
    const int x = crateOnGround.x + dx, y = crateOnGround.y + dy;
    return {"shot at the crate's corner + (" + std::to_string(dx) + ", " + std::to_string(dy) +
                ")" + (collected ? " picks it up" : " misses it"),
            {},
            {},
            {true, crateOnGround},
            {{x, y}},
            {0, 0, collected ? 6 : 3, collected ? 0 : 1},
            {},
            {},
            {{bulletMarkRect, {x - 2, y - 4}}},
            {{spawnDust, x, y}},
            {gunshot}};
}

// A vehicle at (100, 350) with `hits` shots taken, shot once more at (110, 360).
ShotCase vehicleShot(int hits) {
    const std::string name = "shot " + std::to_string(hits + 1) + " at a vehicle";
    if (hits < 4) {
        return {name + " ricochets", {}, {{100, 350, hits}},     noCrate, {{110, 360}},
                untouched,           {}, {{100, 350, hits + 1}}, {},      {},
                {gunshot, ricochet}};
    }
    // The wave that follows kill 1: one soldier.
    return {name + " blows it up",
            {},
            {{100, 350, hits}},
            noCrate,
            {{110, 360}},
            {1, 100, 3, 0},
            {{-10, drawnHeight, 0}},
            {},
            {{wreckRect, {105, 360}}},
            {{spawnExplosion, 110, 360}},
            {gunshot, explosion}};
}

// A shot beside the ground that hits nothing is silent and leaves no mark.
ShotCase missBesideTheGround(Point at) {
    return {"shot beside the ground at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                ") hits nothing",
            {},
            {},
            noCrate,
            {at},
            untouched,
            {},
            {},
            {},
            {},
            {}};
}

std::vector<ShotCase> shotCases() {
    std::vector<ShotCase> cases = {
        crateShot(0, 0, true),
        crateShot(13, 8, true),
        crateShot(14, 0, false),
        crateShot(0, 9, false),
        crateShot(-1, 0, false),
        crateShot(0, -1, false),
        {"shot picks up the crate above the ground, silently and without a mark",
         {},
         {},
         {true, crateAboveGround},
         {{crateAboveGround.x + 5, crateAboveGround.y + 3}},
         {0, 0, 6, 0},
         {},
         {},
         {},
         {},
         {}},
        {"shot where a hidden crate lies",
         {},
         {},
         {false, crateAboveGround},
         {{405, 258}},
         untouched,
         {},
         {},
         {},
         {},
         {}},
        // The survivors keep their places at the front; the wave for kill 1 adds one soldier.
        {"shot kills only the first soldier under the pixel",
         {{100, 400, 0}, {104, 402, 0}, {300, 400, 0}},
         {},
         noCrate,
         {{105, 405}},
         {1, 10, 3, 0},
         {{104, 402, 0}, {300, 400, 0}, {-10, drawnHeight, 0}},
         {},
         {{remainsRect, {100, 405}}},
         {{spawnBlood, 105, 405}},
         {gasp, gunshot}},
        vehicleShot(0),
        vehicleShot(1),
        vehicleShot(2),
        vehicleShot(3),
        vehicleShot(4),
        {"five shots destroy a fresh vehicle",
         {},
         {{100, 350, 0}},
         noCrate,
         {{110, 360}, {110, 360}, {110, 360}, {110, 360}, {110, 360}},
         {1, 100, 3, 0},
         {{-10, drawnHeight, 0}},
         {},
         {{wreckRect, {105, 360}}},
         {{spawnExplosion, 110, 360}},
         {gunshot, ricochet, gunshot, ricochet, gunshot, ricochet, gunshot, ricochet, gunshot,
          explosion}},
        {"shot through a soldier also hits the vehicle behind him",
         {{110, 352, 0}},
         {{100, 350, 0}},
         noCrate,
         {{112, 355}},
         {1, 10, 3, 0},
         {{-10, drawnHeight, 0}},
         {{100, 350, 1}},
         {{remainsRect, {110, 357}}},
         {{spawnBlood, 112, 355}},
         {gasp, gunshot, gunshot, ricochet}},
        // Two vehicles under the pixel: each takes the hit until one of them is destroyed by
        // it. Kill 1 brings a soldier and no vehicle, so the list holds only the survivors.
        {"shot into two fresh vehicles hits both",
         {},
         {{100, 350, 0}, {105, 352, 0}},
         noCrate,
         {{110, 355}},
         untouched,
         {},
         {{100, 350, 1}, {105, 352, 1}},
         {},
         {},
         {gunshot, ricochet, gunshot, ricochet}},
        {"shot into two vehicles destroys the first, which had four hits, and spares the second",
         {},
         {{100, 350, 4}, {105, 352, 0}},
         noCrate,
         {{110, 355}},
         {1, 100, 3, 0},
         {{-10, drawnHeight, 0}},
         {{105, 352, 0}},
         {{wreckRect, {105, 360}}},
         {{spawnExplosion, 110, 355}},
         {gunshot, explosion}},
        {"shot into two vehicles hits the first and destroys the second, which had four hits",
         {},
         {{100, 350, 0}, {105, 352, 4}},
         noCrate,
         {{110, 355}},
         {1, 100, 3, 0},
         {{-10, drawnHeight, 0}},
         {{100, 350, 1}},
         {{wreckRect, {110, 362}}},
         {{spawnExplosion, 110, 355}},
         {gunshot, ricochet, gunshot, explosion}},
        {"shot into two vehicles with four hits each destroys only the first",
         {},
         {{100, 350, 4}, {105, 352, 4}},
         noCrate,
         {{110, 355}},
         {1, 100, 3, 0},
         {{-10, drawnHeight, 0}},
         {{105, 352, 4}},
         {{wreckRect, {105, 360}}},
         {{spawnExplosion, 110, 355}},
         {gunshot, explosion}},
        {"shot into the dirt leaves a bullet mark and dust",
         {},
         {},
         noCrate,
         {{150, 420}},
         untouched,
         {},
         {},
         {{bulletMarkRect, {148, 416}}},
         {{spawnDust, 150, 420}},
         {gunshot}},
    };
    for (const Point& miss : {Point{150, 250}, Point{150, 100}, Point{500, 400}, Point{600, 470}}) {
        cases.push_back(missBesideTheGround(miss));
    }
    return cases;
}

TEST_F(ShootAtTest, EachShotChangesTheCountersMarksEffectsAndSoundsItsRuleSays) {
    for (const ShotCase& c : shotCases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        lightEnemies.assign(c.light.begin(), c.light.end());
        heavyEnemies.assign(c.heavy.begin(), c.heavy.end());
        bonusVisible = c.crate.shown ? 1 : 0;
        bonusX = c.crate.at.x;
        bonusY = c.crate.at.y;
        for (const Point& shot : c.shots) {
            shootAt(shot.x, shot.y);
        }
        EXPECT_EQ(kills, c.after.kills);
        EXPECT_EQ(points, c.after.points);
        EXPECT_EQ(grenades, c.after.grenades);
        EXPECT_EQ(bonusVisible, c.after.bonusVisible);
        expectEnemies("soldier", lightEnemies, c.lightAfter);
        expectEnemies("vehicle", heavyEnemies, c.heavyAfter);
        expectBackground(c.stamps);
        expectEffects(c.effects);
        expectStarts(c.samples);
    }
}

// With channel 0 busy the gasp, started first on any free channel, gets channel 1, where the
// gunshot that follows cuts it off: the gunshot is heard, the older sound on channel 0 plays on.
TEST_F(ShootAtTest, KillWithChannelZeroBusyStartsTheGaspWhereTheGunshotThenCutsItOff) {
    ASSERT_EQ(Mix_PlayChannel(0, explodeSound, 0), 0) << Mix_GetError();
    lightEnemies = {{100, 400, 0}};
    shootAt(105, 405);
    const std::vector<SampleStart>& got = sampleStarts();
    ASSERT_EQ(got.size(), 3u) << "the test's own sound, then the game's two";
    EXPECT_EQ(got[1].sample, gaspSound);
    EXPECT_EQ(got[1].channel, anyFreeChannel);
    EXPECT_EQ(got[1].playedOn, 1) << "the gasp did not take the first free channel";
    EXPECT_EQ(got[2].sample, shotSound);
    EXPECT_EQ(got[2].channel, gunshotChannel);
    EXPECT_EQ(got[2].playedOn, gunshotChannel);
    EXPECT_EQ(got[0].sample, explodeSound);
    EXPECT_EQ(got[0].playedOn, 0);
    EXPECT_NE(got[1].playedOn, 0);
    EXPECT_NE(got[2].playedOn, 0) << "the sound on channel 0 was cut off";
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
    expectStarts({explosion});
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
    expectStarts({explosion, explosion});
}

// The blast's kills make no sound of their own: the landing plays the explosion once.
TEST_F(GrenadeTest, LandingAmongEnemiesPlaysTheExplosionOnce) {
    lightEnemies = {{205, 415, 0}};
    heavyEnemies = {{190, 400, 2}};
    grenadesInFlight = {{200.0f, 419.5f, 0.0f, 0.0f, 420}};
    updateGrenades(1.0f);
    ASSERT_EQ(kills, 2) << "the blast was to kill both";
    expectStarts({explosion});
}

TEST_F(GrenadeTest, BlastKillsEverythingWithin50PixelsOfItsCorner) {
    lightEnemies = {{230, 440, 0}, {250, 420, 0}, {230, 461, 0}};
    heavyEnemies = {{180, 400, 3}, {200, 471, 2}};
    // Each kill's effect makes its draws before the enemy's new place is drawn, x before y. After
    // std::srand(2200) that gives these places, worked out once from the rules (the blood's 115
    // and the explosion's 180 particles make four draws each); each place moves if a span were
    // one off or the other kind's, or if y were drawn before x.
    std::srand(2200);
    const Point expected[] = {{-34, 381}, {-32, 423}, {-35, 406}};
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
    explodeAt(180, 400);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(points, 10);
    // After the explosion's draws, where the fixture's seed puts it, worked out from the rules.
    EXPECT_EQ(heavyEnemies.front().x, -80);
    EXPECT_EQ(heavyEnemies.front().y, 334);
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

// ---- the blast ---------------------------------------------------------------------------

struct BlastCase {
    int dx, dy;
    bool reached;
};

constexpr BlastCase blastCases[] = {
    {50, 0, true},    {0, 50, true},    {-50, 0, true},  {0, -50, true},
    {30, 40, true},   {-30, -40, true}, {0, 0, true},    {30, 41, false},
    {-41, 30, false}, {51, 0, false},   {0, -51, false}, {36, 35, false},
};

TEST(HitTests, BlastReachesExactlyFiftyPixels) {
    constexpr int x = 300, y = 320;
    for (const BlastCase& c : blastCases) {
        SCOPED_TRACE("offset (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")");
        EXPECT_EQ(withinBlast(x, y, x + c.dx, y + c.dy), c.reached);
        // The distance is the same whichever of the two points is the enemy.
        EXPECT_EQ(withinBlast(x + c.dx, y + c.dy, x, y), c.reached);
    }
}

} // namespace
