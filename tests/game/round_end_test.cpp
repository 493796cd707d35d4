#include "game_fixture.h"

#include "fx/effects.h"
#include "game/round_end.h"
#include "host/process.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"
#include "support/events.h"

#include <vector>

namespace {

constexpr uint32_t breachFrame = 10000;
constexpr uint32_t sequenceEnd = breachFrame + 5000;

// Where the player releases the mouse over the panel's new-game button.
constexpr int newGameX = 300, newGameY = 315;

size_t fountainsRunning() {
    size_t count = 0;
    for (const ParticleSystem& system : particleSystems) {
        count += system.continuous ? 1 : 0;
    }
    return count;
}

class RoundEndTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        roundOver = 1;
        bestKills = 0;
        bestPoints = 0;
        explosionSystems = systemsOf(spawnExplosion).size();
    }

    void TearDown() override {
        SDL_ShowCursor(SDL_DISABLE);
        GameTest::TearDown();
    }

    size_t salvosFired() const {
        return (particleSystems.size() - fountainsRunning()) / (3 * explosionSystems);
    }

    size_t explosionSystems = 0;
};

TEST_F(RoundEndTest, BreachFrameStartsTheFountainsAndTheFirstSalvo) {
    // The fountains make their draws first (500 particles of four draws each); then each
    // explosion's point is drawn, x before y, before the explosion makes its own 720 draws. After
    // std::srand(1952) that gives these points, worked out once from the rules; each moves if a
    // span were one off, if x took the span 200, or if y were drawn before x.
    std::srand(1952);
    const Point bursts[] = {{601, 360}, {541, 350}, {612, 352}};

    burstTime = breachFrame + 300; // whatever it was, the first salvo does not wait for it
    updateRoundEnd(breachFrame);
    EXPECT_EQ(roundEndDeadline, sequenceEnd);
    EXPECT_EQ(burstTime, breachFrame + 500);
    EXPECT_EQ(roundOver, 1);

    ASSERT_EQ(particleSystems.size(), 2 + 3 * explosionSystems);
    auto system = particleSystems.begin();
    const Point wells[] = {{432, 270}, {541, 275}};
    for (const Point& well : wells) {
        EXPECT_TRUE(system->continuous);
        EXPECT_EQ(system->originX, well.x);
        EXPECT_EQ(system->originY, well.y);
        ++system;
    }
    for (const Point& at : bursts) {
        SCOPED_TRACE(testing::Message() << "burst at " << at.x << ", " << at.y);
        for (const SystemLook& look : systemsOf(spawnExplosion)) {
            EXPECT_FALSE(system->continuous);
            EXPECT_EQ(system->originX, at.x);
            EXPECT_EQ(system->originY, at.y);
            EXPECT_TRUE(sameColour(system->startColour, look.startColour));
            ++system;
        }
    }
    // Wreck, crater, wreck, each at its own offset from its burst.
    SurfacePtr want = withStamps({{wreckRect, {bursts[0].x + 5, bursts[0].y + 10}},
                                  {craterRect, {bursts[1].x - 6, bursts[1].y - 5}},
                                  {wreckRect, {bursts[2].x + 5, bursts[2].y + 10}}});
    EXPECT_EQ(differingPixels(background, want.get()), 0);
    expectStarts({explosion});
}

TEST_F(RoundEndTest, SalvoGoesOffOnlyOnceMoreThan500MsHavePassed) {
    updateRoundEnd(breachFrame);
    const struct {
        uint32_t now;
        size_t salvos;
        uint32_t nextBurst;
    } frames[] = {
        {breachFrame + 1, 1, breachFrame + 500},     {breachFrame + 500, 1, breachFrame + 500},
        {breachFrame + 501, 2, breachFrame + 1001},  {breachFrame + 1001, 2, breachFrame + 1001},
        {breachFrame + 1700, 3, breachFrame + 2200},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.now);
        forgetSampleStarts();
        const size_t before = salvosFired();
        updateRoundEnd(frame.now);
        EXPECT_EQ(salvosFired(), frame.salvos);
        EXPECT_EQ(burstTime, frame.nextBurst);
        if (frame.salvos > before) {
            expectStarts({explosion});
        } else {
            expectStarts({});
        }
        EXPECT_EQ(fountainsRunning(), 2u);
    }
}

// Each salvo's three explosions share one explosion sample, played once on any free channel.
TEST_F(RoundEndTest, EachSalvoPlaysTheExplosionOnceOnAnyFreeChannel) {
    for (const uint32_t salvo : {breachFrame, breachFrame + 501}) {
        SCOPED_TRACE(salvo);
        forgetSampleStarts();
        updateRoundEnd(salvo);
        expectStarts({explosion});
    }
    // No salvo, no sound.
    forgetSampleStarts();
    updateRoundEnd(breachFrame + 600);
    expectStarts({});
}

TEST_F(RoundEndTest, FurtherBreachesDoNotRestartTheSequence) {
    updateRoundEnd(breachFrame);
    roundOver = 1; // another enemy reaches the line
    updateRoundEnd(breachFrame + 2000);
    EXPECT_EQ(roundEndDeadline, sequenceEnd);
    EXPECT_EQ(fountainsRunning(), 2u);

    // At the deadline itself the sequence still runs; a game-over screen would take the Escape.
    push(keyDown(SDLK_ESCAPE));
    updateRoundEnd(sequenceEnd);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(roundOver, 1);
    EXPECT_EQ(roundEndDeadline, sequenceEnd);
}

TEST_F(RoundEndTest, QuitOnTheGameOverScreenLeavesTheRoundAsItWas) {
    kills = 42;
    points = 990;
    grenades = 1;
    heavyEnemies = {{300, 320, 2}};
    lightEnemies = {{291, 310, 0}, {100, 400, 0}};
    grenadesInFlight = {{150.0f, 200.0f, 0.0f, 3.0f, 420}};
    bonusVisible = 1;
    bonusX = 120;
    bonusY = 380;
    updateRoundEnd(breachFrame);

    push(keyDown(SDLK_ESCAPE));
    push(buttonUp(SDL_BUTTON_LEFT, newGameX,
                  newGameY)); // would start a new game if the Escape were lost
    updateRoundEnd(sequenceEnd + 1);

    EXPECT_EQ(running, 0);
    EXPECT_EQ(roundOver, 0);
    EXPECT_EQ(roundEndDeadline, 0u);
    EXPECT_EQ(bestKills, 42);
    EXPECT_EQ(bestPoints, 990);
    EXPECT_EQ(kills, 42);
    EXPECT_EQ(points, 990);
    EXPECT_EQ(grenades, 1);
    ASSERT_EQ(heavyEnemies.size(), 1u);
    EXPECT_EQ(heavyEnemies.front().hits, 2);
    ASSERT_EQ(lightEnemies.size(), 2u);
    EXPECT_EQ(lightEnemies.front().x, 291);
    ASSERT_EQ(grenadesInFlight.size(), 1u);
    EXPECT_EQ(grenadesInFlight.front().y, 200.0f);
    EXPECT_EQ(bonusVisible, 1);
    EXPECT_EQ(fountainsRunning(), 2u);
}

TEST_F(RoundEndTest, NewGameStartsAfreshOnACleanPlayfield) {
    kills = 42;
    points = 990;
    grenades = 0;
    heavyEnemies = {{300, 320, 2}, {10, 400, 4}};
    lightEnemies = {{291, 310, 0}, {100, 400, 0}, {0, 350, 0}};
    grenadesInFlight = {{150.0f, 200.0f, 0.0f, 3.0f, 420}};
    heavyFrame = 1;
    heavyFrameTime = 9950;
    lightFrame = 3;
    lightFrameTime = 9960;
    advanceTime = 9970;
    stampCrater(200, 400);
    stampRemains(100, 380);
    // The fountains and three salvos of three explosions come before the new game's first wave
    // is drawn. After the fixture's seed that wave is, worked out once from the rules:
    const int vehicleRow = 378, soldierRows[] = {357, 316};
    const Point crate{156, 350};
    updateRoundEnd(breachFrame);
    updateRoundEnd(breachFrame + 600);
    ASSERT_GT(differingPixels(background, fresh.get()), 0);

    push(buttonUp(SDL_BUTTON_LEFT, newGameX, newGameY));
    // So that a game-over screen that ignores the click ends the wait (as a quit) instead of
    // hanging the test.
    push(quitEvent());
    const uint32_t before = SDL_GetTicks();
    updateRoundEnd(sequenceEnd + 1);

    EXPECT_EQ(running, 1);
    EXPECT_EQ(roundOver, 0);
    EXPECT_EQ(roundEndDeadline, 0u);
    EXPECT_EQ(grenades, 3);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(points, 0);
    EXPECT_TRUE(grenadesInFlight.empty());
    EXPECT_TRUE(particleSystems.empty()); // the fountains too
    // The first wave of every game.
    ASSERT_EQ(heavyEnemies.size(), 1u);
    EXPECT_EQ(heavyEnemies.front().x, -34);
    EXPECT_EQ(heavyEnemies.front().y, vehicleRow);
    EXPECT_EQ(heavyEnemies.front().hits, 0);
    ASSERT_EQ(lightEnemies.size(), 2u);
    size_t row = 0;
    for (const Enemy& e : lightEnemies) {
        EXPECT_EQ(e.x, -10);
        EXPECT_EQ(e.y, soldierRows[row++]);
    }
    EXPECT_EQ(bonusVisible, 1);
    EXPECT_EQ(bonusX, crate.x);
    EXPECT_EQ(bonusY, crate.y);
    EXPECT_GE(bonusDeadline, before + 5000);
    // Every mark of the last round is gone, and the clean picture is on the screen.
    EXPECT_EQ(differingPixels(background, fresh.get()), 0);
    EXPECT_EQ(differingPixels(screen, fresh.get()), 0);
    // The game draws its own cursor again.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Carried over from one round to the next.
    EXPECT_EQ(heavyFrame, 1);
    EXPECT_EQ(heavyFrameTime, 9950u);
    EXPECT_EQ(lightFrame, 3);
    EXPECT_EQ(lightFrameTime, 9960u);
    EXPECT_EQ(advanceTime, 9970u);
    EXPECT_EQ(bestKills, 42);
    EXPECT_EQ(bestPoints, 990);
}

} // namespace
