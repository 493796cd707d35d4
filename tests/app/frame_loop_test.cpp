#include "app/frame_loop.h"

#include "fx/effects.h"
#include "fx/particles.h"
#include "game/state.h"
#include "host/process.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"
#include "support/events.h"
#include "support/game_state.h"
#include "support/held_clock.h"
#include "support/scratch_dir.h"
#include "support/surfaces.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A point on the ground, left of the works and right of the no-throw strip.
constexpr int groundX = 100, groundY = 400;
constexpr int throwX = 200, throwY = 400;
// A patch of plain playfield with no HUD, no works and no cursor over it.
constexpr int quietX = 300, quietY = 300;
// Where the mouse rests during a test: above the horizon, far from every checked pixel.
constexpr int restingMouseX = 600, restingMouseY = 200;

constexpr uint32_t salvoMs = 500;
// Far enough ahead that no deadline of the round end falls inside a test.
constexpr uint32_t farAheadMs = 60000;

const std::string screenshotLine = "Saving screenshot to shot.bmp\n";

// --- pictures -----------------------------------------------------------------------------

// A burst of one square particle that stays where it is put and keeps its start colour.
ParticleSystem standingSquare(int x, int y, uint16_t size, const Rgb& colour, uint32_t ttl) {
    const SDL_Color c{colour.r, colour.g, colour.b, 0};
    ParticleSystem system(static_cast<uint16_t>(x), static_cast<uint16_t>(y), 1, c, c, size, 0,
                          400.0f, false);
    Particle& p = system.particles.front();
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.vx = p.vy = 0.0f;
    p.ttl = p.maxTtl = ttl;
    return system;
}

// --- the working directory ----------------------------------------------------------------

// The game-over panel waits for the player. Should a test open it by mistake, this closes the
// window after a while, so that the test fails instead of waiting for ever.
class GameOverWatchdog {
  public:
    GameOverWatchdog()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(5), [this] { return stopped_; })) {
                  fired_ = true;
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
              }
          }) {}
    ~GameOverWatchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    GameOverWatchdog(const GameOverWatchdog&) = delete;
    GameOverWatchdog& operator=(const GameOverWatchdog&) = delete;

    bool fired() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// --- the fixture --------------------------------------------------------------------------

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGame(); }
    void TearDown() override {
        flushEvents();
        running = 1;
        roundOver = 0;
    }

    // A fresh round with no enemies, grenades or effects, an unmarked playfield and every clock
    // just fired, so that a short frame fires none of them.
    static void resetGame() {
        resetRound(SDL_GetTicks());
        bestKills = bestPoints = 0;
        SDL_WarpMouse(restingMouseX, restingMouseY);
        flushEvents();
        lastTicks = SDL_GetTicks();
    }

    // Nothing of the round has moved since resetGame().
    static void expectUntouchedRound(SDL_Surface* backgroundBefore) {
        EXPECT_EQ(running, 1);
        EXPECT_EQ(grenades, startGrenades);
        EXPECT_TRUE(grenadesInFlight.empty());
        EXPECT_TRUE(particleSystems.empty());
        EXPECT_EQ(kills, 0);
        EXPECT_EQ(points, 0);
        EXPECT_EQ(differingPixels(background, backgroundBefore), 0) << "a mark was stamped";
    }
};

// --- dispatch -----------------------------------------------------------------------------

TEST_F(FrameLoopTest, EscapeAndWindowCloseClearTheRunFlag) {
    const struct {
        const char* name;
        SDL_Event event;
    } cases[] = {
        {"Escape", keyDown(SDLK_ESCAPE)},
        // Only the key's symbol counts, never its modifiers.
        {"Shift+Escape", keyDown(SDLK_ESCAPE, KMOD_LSHIFT)},
        {"Ctrl+Alt+Escape", keyDown(SDLK_ESCAPE, KMOD_RCTRL | KMOD_LALT)},
        {"window close", quitEvent()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGame();
        push(c.event);
        runFrame();
        EXPECT_EQ(running, 0);
    }
}

TEST_F(FrameLoopTest, OtherInputChangesNothing) {
    const InScratchDir scratch("brakon-app");
    const struct {
        const char* name;
        SDL_Event event;
    } cases[] = {
        {"middle button on the ground", buttonDown(SDL_BUTTON_MIDDLE, groundX, groundY)},
        {"wheel on the ground", buttonDown(SDL_BUTTON_WHEELUP, groundX, groundY)},
        {"left release on the ground",
         buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, groundX, groundY)},
        {"right release on the ground",
         buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, throwX, throwY)},
        {"Escape release", keyEvent(SDL_KEYUP, SDLK_ESCAPE)},
        {"F10 release", keyEvent(SDL_KEYUP, SDLK_F10)},
        {"letter q", keyDown(SDLK_q)},
        {"space", keyDown(SDLK_SPACE)},
        {"return", keyDown(SDLK_RETURN)},
        {"F9", keyDown(SDLK_F9)},
        {"F12", keyDown(SDLK_F12)},
        {"mouse motion over the ground", motionEvent(groundX, groundY)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGame();
        const SurfacePtr before = snapshot(background);
        push(c.event);
        testing::internal::CaptureStdout();
        runFrame();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        expectUntouchedRound(before.get());
        EXPECT_FALSE(fs::exists("shot.bmp"));
    }
}

TEST_F(FrameLoopTest, LeftClickShootsAtTheClickedPixel) {
    const SurfacePtr before = snapshot(background);
    push(buttonDown(SDL_BUTTON_LEFT, groundX, groundY));
    runFrame();

    // A ground hit: a bullet mark in the playfield and a puff of dust at the clicked point.
    ASSERT_TRUE(showsAnything(bulletMarkRect));
    EXPECT_TRUE(
        showsPicture(background, before.get(), {{bulletMarkRect, groundX - 2, groundY - 4}}));
    ASSERT_EQ(particleSystems.size(), 1u);
    EXPECT_EQ(particleSystems.front().originX, groundX);
    EXPECT_EQ(particleSystems.front().originY, groundY);
    EXPECT_EQ(running, 1);
}

// The event carries unsigned 16-bit coordinates; the game reads them as signed, so a press
// reported at x = 65535 is a shot at x = -1, which lies on the ground.
TEST_F(FrameLoopTest, ClickCoordinatesAreReadAsSigned) {
    push(buttonDown(SDL_BUTTON_LEFT, 0xFFFF, groundY));
    runFrame();
    ASSERT_EQ(particleSystems.size(), 1u) << "the shot at x = -1 missed the ground";
    EXPECT_EQ(particleSystems.front().originX, 0xFFFF);
    EXPECT_EQ(particleSystems.front().originY, groundY);
}

TEST_F(FrameLoopTest, RightClickThrowsAGrenadeAtTheClickedPoint) {
    push(buttonDown(SDL_BUTTON_RIGHT, throwX, throwY));
    runFrame();
    EXPECT_EQ(grenades, startGrenades - 1);
    ASSERT_EQ(grenadesInFlight.size(), 1u);
    const Grenade& g = grenadesInFlight.front();
    EXPECT_EQ(g.targetY, throwY);
    EXPECT_EQ(g.x, static_cast<float>(throwX));
    EXPECT_LT(g.y, static_cast<float>(throwY)) << "a fresh grenade must still be falling";
}

TEST_F(FrameLoopTest, ButtonsDoNothingWhileTheRoundIsOver) {
    // A round end in progress whose next salvo and final deadline are still far off, so that
    // the round end itself adds nothing to this frame.
    roundOver = 1;
    roundEndDeadline = SDL_GetTicks() + farAheadMs;
    burstTime = SDL_GetTicks() + farAheadMs;
    const SurfacePtr before = snapshot(background);
    push(buttonDown(SDL_BUTTON_LEFT, groundX, groundY));
    push(buttonDown(SDL_BUTTON_RIGHT, throwX, throwY));
    runFrame();
    expectUntouchedRound(before.get());
    EXPECT_EQ(roundOver, 1);
}

// Quitting does not cut the drain short, nor the frame: the click after Escape still fires and
// the frame is still drawn before the loop ends.
TEST_F(FrameLoopTest, EscapeThenClickInOneDrainStillShootsAndDraws) {
    const Rgb stale = storedColour(screen, {24, 48, 16});
    ASSERT_FALSE(pixelAt(background, quietX, quietY) == stale);
    fillWith(screen, stale);
    push(keyDown(SDLK_ESCAPE));
    push(buttonDown(SDL_BUTTON_LEFT, groundX, groundY));
    runFrame();

    EXPECT_EQ(running, 0);
    ASSERT_EQ(particleSystems.size(), 1u) << "the click after Escape was dropped";
    EXPECT_EQ(pixelAt(screen, quietX, quietY), pixelAt(background, quietX, quietY))
        << "the frame was not drawn";
    // The HUD came last: the first grenade icon sits in the bottom-right corner.
    ASSERT_TRUE(showsAnything(grenadeIconRect));
    EXPECT_TRUE(showsPicture(screen, background, {{grenadeIconRect, 610, 450}},
                             SDL_Rect{610, 450, grenadeIconRect.w, grenadeIconRect.h}));
}

// --- screenshots --------------------------------------------------------------------------

// Both presses save the picture as it stood when the keys were handled, before this frame drew
// anything, and each replaces the file before it.
TEST_F(FrameLoopTest, F10SavesTheScreenAsItWasBeforeTheFrame) {
    const InScratchDir scratch("brakon-app");
    std::ofstream("shot.bmp") << "not a picture";
    const Rgb before = storedColour(screen, {24, 48, 16});
    fillWith(screen, before);
    ASSERT_EQ(pixelAt(screen, 0, 0), before) << "the test colour does not survive 16 bits";
    const SurfacePtr shown = snapshot(screen);

    // An error left over from earlier must not pass for a failed save.
    SDL_SetError("an earlier failure");
    push(keyDown(SDLK_F10));
    push(keyDown(SDLK_F10, KMOD_LCTRL));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runFrame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), screenshotLine + screenshotLine);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const SurfacePtr shot(SDL_LoadBMP("shot.bmp"));
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    ASSERT_EQ(shot->w, 640);
    ASSERT_EQ(shot->h, 480);
    EXPECT_EQ(differingPixels(shot.get(), shown.get()), 0);
    EXPECT_EQ(pixelAt(screen, quietX, quietY), pixelAt(background, quietX, quietY));
    EXPECT_EQ(running, 1);
}

// A directory in the file's place cannot be opened for writing, not even by root.
TEST_F(FrameLoopTest, F10ReportsAScreenshotThatCannotBeWritten) {
    const InScratchDir scratch("brakon-app");
    fs::create_directory("shot.bmp");
    push(keyDown(SDLK_F10));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runFrame();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, screenshotLine);
    EXPECT_EQ(err, std::string("Unable to save screenshot: ") + SDL_GetError() + "\n");
    EXPECT_GT(err.size(), std::string("Unable to save screenshot: \n").size())
        << "the reason is missing";
    EXPECT_TRUE(fs::is_directory("shot.bmp"));
    // The game goes on.
    EXPECT_EQ(running, 1);
    EXPECT_EQ(pixelAt(screen, quietX, quietY), pixelAt(background, quietX, quietY));
}

// --- frame timing -------------------------------------------------------------------------

// The loop never waits, so two clock readings can fall in the same millisecond; such a frame
// lasts 0 ms and nothing moves in it. Retried until one frame fits in one millisecond.
TEST_F(FrameLoopTest, ZeroMillisecondFrameMovesNothing) {
    constexpr int attempts = 200;
    const Grenade falling{static_cast<float>(throwX), 100.0f, 0.0f, 2.5f, throwY};
    std::vector<Particle> particlesBefore;
    for (int i = 0; i < attempts; ++i) {
        grenadesInFlight.assign(1, falling);
        particleSystems.clear();
        spawnDust(quietX, quietY);
        particlesBefore = particleSystems.front().particles;
        lastTicks = SDL_GetTicks();
        runFrame();
        if (frameMs == 0) {
            break;
        }
    }
    ASSERT_EQ(frameMs, 0u) << "no frame of " << attempts << " fitted in one millisecond";
    EXPECT_EQ(dt, 0.0f);
    EXPECT_EQ(lastTicks, now);
    ASSERT_EQ(grenadesInFlight.size(), 1u);
    EXPECT_EQ(grenadesInFlight.front().y, falling.y);
    EXPECT_EQ(grenadesInFlight.front().vy, falling.vy);
    ASSERT_EQ(particleSystems.size(), 1u);
    const std::vector<Particle>& after = particleSystems.front().particles;
    ASSERT_EQ(after.size(), particlesBefore.size());
    for (size_t n = 0; n < after.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(after[n].x, particlesBefore[n].x);
        EXPECT_EQ(after[n].y, particlesBefore[n].y);
        EXPECT_EQ(after[n].vy, particlesBefore[n].vy);
        EXPECT_EQ(after[n].ttl, particlesBefore[n].ttl);
    }
}

// frameMs is the unsigned difference of two readings, so a previous reading that lies ahead of
// this one (the tick counter wrapped) still gives a positive duration.
TEST_F(FrameLoopTest, FrameDurationIsTheTickDifferenceModulo2To32) {
    const struct {
        const char* name;
        int32_t lastOffset; // of the previous reading, from the clock just before the frame
    } cases[] = {
        {"an ordinary frame", -40},
        {"the previous reading just ahead", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t before = SDL_GetTicks();
        const uint32_t previous = before + static_cast<uint32_t>(c.lastOffset);
        lastTicks = previous;
        runFrame();
        const uint32_t after = SDL_GetTicks();
        EXPECT_GE(now, before);
        EXPECT_LE(now, after);
        EXPECT_EQ(frameMs, static_cast<uint32_t>(now - previous));
        EXPECT_EQ(dt, static_cast<float>(frameMs) * 0.01f);
        EXPECT_GT(dt, 0.0f);
        EXPECT_EQ(lastTicks, now);
    }
}

// The clock is read once every pending event has been handled. A click whose gunshot has to wait
// for the mixer shows it: the frame's reading comes after the mixer let go.
TEST_F(FrameLoopTest, ClockIsReadAfterTheEventsAreHandled) {
    constexpr uint32_t heldMs = 200;
    std::mutex mutex;
    std::condition_variable lockedCondition;
    bool locked = false;
    uint32_t released = 0;
    std::thread holder([&] {
        SDL_LockAudio();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            locked = true;
        }
        lockedCondition.notify_one();
        const uint32_t until = SDL_GetTicks() + heldMs;
        while (SDL_GetTicks() < until) {
            SDL_Delay(1);
        }
        released = SDL_GetTicks();
        SDL_UnlockAudio();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        lockedCondition.wait(lock, [&] { return locked; });
    }
    push(buttonDown(SDL_BUTTON_LEFT, groundX, groundY)); // a ground hit plays the gunshot
    runFrame();
    const uint32_t frameEnd = SDL_GetTicks();
    holder.join();
    ASSERT_EQ(particleSystems.size(), 1u) << "the click was not handled";
    ASSERT_GE(frameEnd, released) << "the gunshot did not wait for the mixer, so this frame "
                                     "cannot show when its clock was read";
    EXPECT_GE(now, released);
    EXPECT_EQ(lastTicks, now);
}

// A system is drawn in the frame in which its last particle dies and is removed in the frame
// after; one that has already finished is removed at once, and the walk goes on past it.
TEST_F(FrameLoopTest, ParticlesAreDrawnBeforeTheFlipAndFinishedSystemsRemovedAfterIt) {
    const Rgb white = storedColour(screen, {255, 255, 255});
    ASSERT_FALSE(pixelAt(background, quietX, quietY) == white);
    ParticleSystem finished = standingSquare(20, 300, 4, white, 1);
    finished.particles.front().ttl = 0;
    particleSystems.push_back(finished);
    particleSystems.push_back(standingSquare(quietX, quietY, 4, white, 1));

    lastTicks = SDL_GetTicks() - 20;
    runFrame();
    EXPECT_EQ(pixelAt(screen, quietX, quietY), white);
    EXPECT_EQ(pixelAt(screen, quietX + 3, quietY + 3), white);
    ASSERT_EQ(particleSystems.size(), 1u);
    EXPECT_EQ(particleSystems.front().originX, quietX);
    EXPECT_EQ(particleSystems.front().particles.front().ttl, 0u);

    runFrame();
    EXPECT_TRUE(particleSystems.empty());
    EXPECT_EQ(pixelAt(screen, quietX, quietY), pixelAt(background, quietX, quietY));
}

// The crosshair lies over a particle that covers its whole box.
TEST_F(FrameLoopTest, CursorIsDrawnOverEverything) {
    constexpr int mouseX = 320, mouseY = 150; // above the horizon: the crosshair
    constexpr int hotSpot = 10;
    const Rgb under = storedColour(screen, {24, 48, 16});
    particleSystems.push_back(standingSquare(mouseX - 20, mouseY - 20, 40, under, 10000));
    SDL_WarpMouse(mouseX, mouseY);
    runFrame();
    const SurfacePtr plain = snapshot(screen);
    fillWith(plain.get(), under);
    const int left = mouseX - hotSpot, top = mouseY - hotSpot;
    ASSERT_TRUE(showsAnything(crosshairRect));
    EXPECT_TRUE(showsPicture(screen, plain.get(), {{crosshairRect, left, top}},
                             SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top),
                                      crosshairRect.w, crosshairRect.h}));
}

// After a long frame (such as the time spent on the game-over panel) every timed rule fires
// once, not once per elapsed period: the enemies take a single step.
TEST_F(FrameLoopTest, SlowFrameFiresEachTimedRuleOnce) {
    constexpr uint32_t slowMs = 2000;
    // The rules compare marks without wrapping, so the clock must be past the long frame.
    while (SDL_GetTicks() <= slowMs + 100) {
        SDL_Delay(50);
    }
    const size_t perExplosion = [] {
        spawnExplosion(0, 0);
        const size_t n = particleSystems.size();
        particleSystems.clear();
        return n;
    }();

    const uint32_t previous = SDL_GetTicks() - slowMs;
    lastTicks = previous;
    lightFrameTime = heavyFrameTime = advanceTime = previous;
    lightEnemies.push_back(Enemy{0, 320, 0});
    heavyEnemies.push_back(Enemy{-10, 380, 0});
    bonusVisible = 1;
    bonusDeadline = previous + 1000;
    roundOver = 1;
    roundEndDeadline = previous + farAheadMs;
    burstTime = previous;

    runFrame();
    EXPECT_EQ(frameMs, now - previous);
    EXPECT_EQ(lightEnemies.front().x, 1);
    EXPECT_EQ(heavyEnemies.front().x, -9);
    EXPECT_EQ(advanceTime, now);
    EXPECT_EQ(lightFrame, 1);
    EXPECT_EQ(heavyFrame, 1);
    EXPECT_EQ(lightFrameTime, now);
    EXPECT_EQ(heavyFrameTime, now);
    EXPECT_EQ(bonusVisible, 0);
    // One salvo of three explosions, and the next one due a salvo period from now.
    EXPECT_EQ(particleSystems.size(), 3 * perExplosion);
    EXPECT_EQ(burstTime, now + salvoMs);
    EXPECT_EQ(roundOver, 1);
    EXPECT_EQ(roundEndDeadline, previous + farAheadMs);
}

// Closing the window while the oil works burn: the frame runs to its end, the round end
// included, which finds the player gone and starts no new game.
TEST_F(FrameLoopTest, WindowCloseDuringTheRoundEndStartsNoNewGame) {
    // The frame comes 0 ms after the marks however slow the machine, so the enemies do not walk.
    const uint32_t start = SDL_GetTicks();
    const ClockHeldAt held(start);
    lastTicks = start;
    lightFrameTime = heavyFrameTime = advanceTime = start;
    roundOver = 1;
    roundEndDeadline = 1; // long past
    burstTime = start + farAheadMs;
    kills = 7;
    points = 70;
    grenades = 1;
    lightEnemies.push_back(Enemy{10, 320, 0});
    push(quitEvent());
    GameOverWatchdog watchdog;
    runFrame();
    EXPECT_FALSE(watchdog.fired()) << "the panel waited although the player had closed the window";
    EXPECT_EQ(running, 0);
    EXPECT_EQ(roundEndDeadline, 0u) << "the round end did not finish in this frame";
    EXPECT_EQ(roundOver, 0);
    EXPECT_EQ(bestKills, 7) << "the finished game was not folded into the best results";
    // A new game would have reset the counters and the enemies.
    EXPECT_EQ(kills, 7);
    EXPECT_EQ(points, 70);
    EXPECT_EQ(grenades, 1);
    ASSERT_EQ(lightEnemies.size(), 1u);
    EXPECT_EQ(lightEnemies.front().x, 10);
}

} // namespace
