/*
 * Supplies the gameplay tests with reference data and checks the sounds a test caused. Atlas cells
 * are looked up in a fixed table, while effect looks are measured by running the presets against
 * the global particle list and are then cached. Sound checks compare the recorded starts, in
 * order, with the wanted ones. Mismatches are reported as test failures, and the lookups still
 * return a value.
 */
#include "game_fixture.h"

#include "fx/effects.h"
#include "sprites/atlas.h"

#include <list>

namespace {

struct LayoutCell {
    const char* name;
    SDL_Rect cell;
};

// The marks' cells in "bitmaps.png".
constexpr LayoutCell markCells[] = {
    {"crater", atlasRect(atlasLayout::crater)},
    {"wreck", atlasRect(atlasLayout::wreck)},
    {"remains", atlasRect(atlasLayout::remains)},
    {"bullet mark", atlasRect(atlasLayout::bulletMark)},
};

// What each preset builds, read by letting it build its systems at the origin, away from the
// systems of the game.
std::vector<SystemLook> looksOf(Preset preset) {
    // Swapping leaves the global list empty for the preset, so the loop below sees only its
    // systems, and moves the live ones without copying them.
    std::list<ParticleSystem> live;
    live.swap(particleSystems);
    preset(0, 0);
    std::vector<SystemLook> looks;
    for (const ParticleSystem& system : particleSystems) {
        looks.push_back({system.startColour, system.particles.size()});
    }
    particleSystems.swap(live);
    return looks;
}

const char* nameOf(Mix_Chunk* sample) {
    return sample == shotSound       ? "gunshot"
           : sample == gaspSound     ? "gasp"
           : sample == ricochetSound ? "ricochet"
           : sample == explodeSound  ? "explosion"
                                     : "another sample";
}

} // namespace

// Holds the address of the variable, not its value, so the sample may be loaded after this
// constant is built.
const Start gunshot{&shotSound, gunshotChannel};
const Start gasp{&gaspSound, anyFreeChannel};
const Start ricochet{&ricochetSound, anyFreeChannel};
const Start explosion{&explodeSound, anyFreeChannel};

SDL_Rect layoutCell(const SDL_Rect& cell) {
    for (const LayoutCell& mark : markCells) {
        // Only the corner is matched, so a wrong size is still tied to its mark and reported.
        if (mark.cell.x == cell.x && mark.cell.y == cell.y) {
            EXPECT_TRUE(mark.cell.w == cell.w && mark.cell.h == cell.h)
                << "the " << mark.name << " is " << cell.w << "x" << cell.h << " instead of "
                << mark.cell.w << "x" << mark.cell.h;
            return mark.cell;
        }
    }
    ADD_FAILURE() << "no mark's cell starts at (" << cell.x << ", " << cell.y << ")";
    return cell;
}

std::vector<SystemLook> systemsOf(Preset preset) {
    // The first call runs all three presets, whichever was asked for; later calls make no random
    // draws.
    static const std::vector<SystemLook> dustLooks = looksOf(spawnDust);
    static const std::vector<SystemLook> bloodLooks = looksOf(spawnBlood);
    static const std::vector<SystemLook> explosionLooks = looksOf(spawnExplosion);
    if (preset == spawnDust) {
        return dustLooks;
    }
    if (preset == spawnBlood) {
        return bloodLooks;
    }
    if (preset == spawnExplosion) {
        return explosionLooks;
    }
    ADD_FAILURE() << "not an effect preset";
    return {};
}

void expectStarts(const std::vector<Start>& want) {
    const std::vector<SampleStart>& got = sampleStarts();
    // A failed ASSERT_EQ returns here, which keeps got[i] in range below.
    ASSERT_EQ(got.size(), want.size()) << "samples started";
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sample " << i << ", " << nameOf(*want[i].sample));
        EXPECT_STREQ(nameOf(got[i].sample), nameOf(*want[i].sample));
        EXPECT_EQ(got[i].channel, want[i].channel);
        EXPECT_EQ(got[i].loops, 0) << "played more than once";
        EXPECT_EQ(got[i].ticks, -1) << "cut short";
        EXPECT_GE(got[i].playedOn, 0) << "the mixer refused it";
        if (want[i].channel != anyFreeChannel) {
            EXPECT_EQ(got[i].playedOn, want[i].channel);
            continue;
        }
        // Starts played on channels 0, 2, 0 fail at i = 0, later = 2.
        for (size_t later = i + 1; later < got.size(); ++later) {
            EXPECT_NE(got[later].playedOn, got[i].playedOn) << "cut off by sample " << later;
        }
    }
}
