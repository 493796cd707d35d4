// The start-up of the whole game on SDL's dummy drivers, in a test program of its own that starts
// with SDL down: the window, the mixer, the pointer, the random seed and the first wave.
#include "app/frame_loop.h"
#include "app/startup.h"
#include "game/state.h"
#include "host/process.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The first wave's rows and the crate, drawn right after seeding: vehicle row, two soldier rows,
// crate x, crate y. The rule that turns a draw into a place is the game's own, pinned by the
// game's tests.
bool firstWaveDrawnFrom(unsigned seed) {
    std::srand(seed);
    const auto next = [](int base, int span) { return randomCoord(base, span); };
    if (heavyEnemies.front().y != next(310, 120)) {
        return false;
    }
    for (const Enemy& e : lightEnemies) {
        if (e.y != next(310, 120)) {
            return false;
        }
    }
    return bonusX == next(30, 300) && bonusY == next(340, 70);
}

TEST(StartUp, OpensTheGamesWindowAndMixerHidesThePointerAndSendsTheFirstWave) {
    // SDL's dummy drivers, as for every unit test: no window, no sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    running = 0; // the frame loop ends at its first look at the run flag
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::time_t before = std::time(nullptr);
    const int status = startAndPlay();
    const std::time_t after = std::time(nullptr);
    const uint32_t ticksAfter = SDL_GetTicks();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The exit handler start-up registered would write this run's zeros into the build tree's
    // score file; nothing was played, so nothing is saved.
    bestResultsLoaded = false;
    ASSERT_EQ(status, 0);

    SDL_Surface* window = SDL_GetVideoSurface();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, screen);
    EXPECT_EQ(window->w, 640);
    EXPECT_EQ(window->h, 480);
    EXPECT_EQ(window->format->BitsPerPixel, 16);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_EQ(std::string(title ? title : ""), "Brakon OS4");

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << Mix_GetError();
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(format, 0x8010); // signed 16-bit, little-endian
    EXPECT_EQ(channels, 2);

    // The game draws its own cursor.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Both clock marks are read after the data is loaded, the frame timer first.
    EXPECT_LE(lastTicks, advanceTime);
    EXPECT_LE(advanceTime, ticksAfter);
    EXPECT_EQ(roundEndDeadline, 0u);
    EXPECT_EQ(burstTime, 0u);

    ASSERT_EQ(heavyEnemies.size(), 1u);
    EXPECT_EQ(heavyEnemies.front().x, -34);
    ASSERT_EQ(lightEnemies.size(), 2u);
    EXPECT_EQ(lightEnemies.front().x, -10);
    EXPECT_EQ(lightEnemies.back().x, -10);
    EXPECT_EQ(bonusVisible, 1);
    // Seeded with the time of day once, before anything is drawn.
    bool seededFromTime = false;
    for (std::time_t t = before; t <= after && !seededFromTime; ++t) {
        seededFromTime = firstWaveDrawnFrom(static_cast<unsigned>(t));
    }
    EXPECT_TRUE(seededFromTime);
}

} // namespace
