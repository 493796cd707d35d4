// Where two things on the playfield overlap, the one a frame draws later shows: the enemies first
// (soldiers over vehicles), then the grenade crate, then the grenades in flight, then the
// particles of the effects. (The HUD and its cursor come after all of them.)
#include "app/frame_loop.h"
#include "fx/particles.h"
#include "game/state.h"
#include "resources/resources.h"
#include "sprites/atlas.h"
#include "support/game_state.h"
#include "support/held_clock.h"
#include "support/surfaces.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum class Thing { vehicle, soldier, crate, grenade, particle };

const char* nameOf(Thing thing) {
    switch (thing) {
    case Thing::vehicle:
        return "vehicle";
    case Thing::soldier:
        return "soldier";
    case Thing::crate:
        return "crate";
    case Thing::grenade:
        return "grenade";
    case Thing::particle:
        return "particle";
    }
    return "?";
}

// One particle's square, in a colour no sprite has.
constexpr uint16_t particleSize = 6;
constexpr SDL_Color particleColour{255, 255, 255, 0};

// Where the lower of two things lies: open ground, away from the HUD and the resting mouse.
constexpr int underX = 200, underY = 380;
constexpr int restingMouseX = 600, restingMouseY = 200;

// Puts the thing into the round with its top-left corner at (x, y), standing still: an enemy in
// the first frame of its walk, a grenade far above the row it will land on, a particle at rest.
void place(Thing thing, int x, int y) {
    switch (thing) {
    case Thing::vehicle:
        heavyEnemies.push_back(Enemy{x, y, 0});
        break;
    case Thing::soldier:
        lightEnemies.push_back(Enemy{x, y, 0});
        break;
    case Thing::crate:
        bonusVisible = 1;
        bonusX = x;
        bonusY = y;
        break;
    case Thing::grenade:
        grenadesInFlight.push_back(
            Grenade{static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, y + 100});
        break;
    case Thing::particle: {
        ParticleSystem system(static_cast<uint16_t>(x), static_cast<uint16_t>(y), 1, particleColour,
                              particleColour, particleSize, 0, 400.0f, false);
        Particle& p = system.particles.front();
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        p.vx = p.vy = 0.0f;
        p.ttl = p.maxTtl = 700;
        particleSystems.push_back(system);
        break;
    }
    }
}

// Draws the thing onto target the way it looks on the screen.
void paint(SDL_Surface* target, Thing thing, int x, int y) {
    SDL_Rect sprite{};
    switch (thing) {
    case Thing::vehicle:
        sprite = heavyEnemyRect;
        break;
    case Thing::soldier:
        sprite = lightEnemyRect;
        break;
    case Thing::crate:
        sprite = bonusRect;
        break;
    case Thing::grenade:
        sprite = grenadeRect;
        break;
    case Thing::particle: {
        SDL_Rect square{static_cast<Sint16>(x), static_cast<Sint16>(y), particleSize, particleSize};
        SDL_FillRect(
            target, &square,
            SDL_MapRGB(target->format, particleColour.r, particleColour.g, particleColour.b));
        return;
    }
    }
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(spriteSheet, &sprite, target, &at);
}

struct Overlap {
    Thing under;
    Thing over;
    int dx; // the upper thing's corner, from the lower one's
    int dy;
};

constexpr Overlap overlaps[] = {
    {Thing::vehicle, Thing::soldier, 10, 2}, {Thing::vehicle, Thing::crate, 8, 5},
    {Thing::soldier, Thing::crate, 2, 4},    {Thing::crate, Thing::grenade, 4, -4},
    {Thing::soldier, Thing::grenade, 2, 0},  {Thing::vehicle, Thing::grenade, 12, 0},
    {Thing::crate, Thing::particle, 4, 2},   {Thing::soldier, Thing::particle, 2, 4},
    {Thing::grenade, Thing::particle, 1, 5},
};

class DrawOrderTest : public ::testing::Test {
  protected:
    void TearDown() override { resetRound(SDL_GetTicks()); }
};

TEST_F(DrawOrderTest, WhereTwoThingsOverlapTheOneDrawnLaterShows) {
    SDL_ShowCursor(SDL_DISABLE);
    for (const Overlap& c : overlaps) {
        SCOPED_TRACE(testing::Message() << nameOf(c.over) << " over " << nameOf(c.under));
        // A frame of 0 ms: nothing moves or animates before it is drawn, however slow the
        // machine, and every clock mark is just now, so no timed rule fires.
        const uint32_t ticks = SDL_GetTicks();
        resetRound(ticks);
        SDL_WarpMouse(restingMouseX, restingMouseY);
        flushEvents();
        const int overX = underX + c.dx, overY = underY + c.dy;
        place(c.under, underX, underY);
        place(c.over, overX, overY);
        lastTicks = ticks;
        {
            const ClockHeldAt held(ticks);
            runFrame();
        }

        const SurfacePtr right = snapshot(background);
        paint(right.get(), c.under, underX, underY);
        paint(right.get(), c.over, overX, overY);
        const SurfacePtr wrong = snapshot(background);
        paint(wrong.get(), c.over, overX, overY);
        paint(wrong.get(), c.under, underX, underY);
        const SDL_Rect both{static_cast<Sint16>(std::min(underX, overX)),
                            static_cast<Sint16>(std::min(underY, overY)), 40, 30};
        ASSERT_GT(differingPixelsIn(right.get(), wrong.get(), both), 0)
            << "the two do not overlap where both show";
        EXPECT_EQ(differingPixelsIn(screen, right.get(), both), 0);
    }
}

} // namespace
