// What the gameplay tests share: a round put back to its starting values before every test, a
// freshly loaded playfield picture, a silent mixer, and small helpers that compare whole surfaces
// and check the samples the game started.
#pragma once

#include "fx/effects.h"
#include "fx/particles.h"
#include "game/state.h"
#include "resources/resources.h"
#include "support/game_state.h"
#include "support/pixels.h"
#include "support/played_samples.h"
#include "support/sdl_test_main.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

// The playfield exactly as it is on disk, in the display format the game uses.
inline SurfacePtr freshBackground() {
    return SurfacePtr(loadImage(dataFiles::playfield));
}

// Draws one atlas cell the way every sprite of the game is drawn: colour-keyed, clipped.
inline void blitCell(SDL_Surface* target, SDL_Rect cell, int x, int y) {
    SDL_Rect destination{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(spriteSheet, &cell, target, &destination);
}

// The gunshot has a channel of its own, so that each shot cuts off the one before; every other
// sample takes whichever channel is free.
constexpr int gunshotChannel = 1;
constexpr int anyFreeChannel = -1;

// A sample the rules start: which one, on which channel. Each is played once, with no time limit.
// The sample is named by the game's variable, which holds it once the samples are loaded.
struct Start {
    Mix_Chunk* const* sample;
    int channel;
};

// The four samples as the rules start them.
extern const Start gunshot;
extern const Start gasp;
extern const Start ricochet;
extern const Start explosion;

// The game started exactly these samples since the test began (or last forgot them), in this
// order, each once and in full, and each is still heard: the mixer took every one, the gunshot
// on its own channel, and nothing started later took the channel of a sample on a free one.
void expectStarts(const std::vector<Start>& want);

struct Point {
    int x;
    int y;
};

// A lasting mark expected on the playfield: the atlas cell and where its corner lands.
struct Stamp {
    SDL_Rect cell;
    Point at;
};

// The atlas cell of the layout that starts at the same corner as `cell`: the four marks stamped
// into the playfield. A size that differs from the layout's fails the test.
SDL_Rect layoutCell(const SDL_Rect& cell);

using Preset = void (*)(uint16_t, uint16_t);

// One particle system of an effect, as far as a test needs to recognise it.
struct SystemLook {
    SDL_Color startColour;
    size_t particles;
};

// The systems an effect preset appends, in order, as the game's presets build them (the effect
// tests pin their parameters). Read once, the first time a test asks or a game test is set up.
std::vector<SystemLook> systemsOf(Preset preset);

inline bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class GameTest : public ::testing::Test {
  protected:
    static constexpr unsigned seed = 20240611;

    void SetUp() override {
        resetRound(0);
        fresh = freshBackground();
        // The mixer's channels only move on while the audio device plays: held still, a sample
        // the game started stays on its channel until the test looks, however slow the machine.
        SDL_PauseAudio(1);
        Mix_HaltChannel(-1);
        flushEvents();
        systemsOf(spawnDust); // the presets' random draws come before the test's seed
        std::srand(seed);
        forgetSampleStarts();
    }

    void TearDown() override {
        Mix_HaltChannel(-1);
        flushEvents();
    }

    // The unmarked playfield with the given stamps, each drawn from its cell as the atlas layout
    // places it, so that a wrong cell size in the game does not agree with itself.
    SurfacePtr withStamps(const std::vector<Stamp>& stamps) const {
        SurfacePtr want = snapshot(fresh.get());
        for (const Stamp& stamp : stamps) {
            blitCell(want.get(), layoutCell(stamp.cell), stamp.at.x, stamp.at.y);
        }
        return want;
    }

    // The unmarked playfield, to build expected pictures from.
    SurfacePtr fresh;
};
