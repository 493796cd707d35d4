#include "game_fixture.h"

#include "fx/effects.h"
#include "sprites/atlas.h"

#include <sstream>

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

// The effects' systems, start colours and particle counts, in the order each effect builds them.
const std::vector<SystemLook> dustLook = {{{80, 80, 90, 0}, 20}};
const std::vector<SystemLook> bloodLook = {{{255, 0, 0, 0}, 15}, {{200, 0, 0, 0}, 100}};
const std::vector<SystemLook> explosionLook = {
    {{232, 56, 0, 0}, 40}, {{225, 235, 0, 0}, 40}, {{225, 0, 0, 0}, 100}};
const std::vector<SystemLook> fountainsLook = {{{95, 74, 40, 0}, 250}, {{90, 70, 45, 0}, 250}};

const char* nameOf(Mix_Chunk* sample) {
    return sample == shotSound       ? "gunshot"
           : sample == gaspSound     ? "gasp"
           : sample == ricochetSound ? "ricochet"
           : sample == explodeSound  ? "explosion"
                                     : "another sample";
}

} // namespace

SDL_Rect layoutCell(const SDL_Rect& cell) {
    for (const LayoutCell& mark : markCells) {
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
    if (preset == spawnDust) {
        return dustLook;
    }
    if (preset == spawnBlood) {
        return bloodLook;
    }
    if (preset == spawnExplosion) {
        return explosionLook;
    }
    ADD_FAILURE() << "not an effect preset";
    return {};
}

size_t drawsOf(Preset preset) {
    size_t particles = 0;
    for (const SystemLook& system : systemsOf(preset)) {
        particles += system.particles;
    }
    return drawsPerParticle * particles;
}

size_t fountainDraws() {
    return drawsPerParticle * (fountainsLook[0].particles + fountainsLook[1].particles);
}

std::vector<int> replayDraws(unsigned seed, size_t n) {
    std::srand(seed);
    std::vector<int> draws(n);
    for (int& draw : draws) {
        draw = std::rand();
    }
    std::srand(seed);
    return draws;
}

testing::AssertionResult tellsApart(int xDraw, int yDraw, CoordRule x, CoordRule y,
                                    const std::vector<int>& others) {
    const int wantX = coordFromDraw(xDraw, x.base, x.span);
    const int wantY = coordFromDraw(yDraw, y.base, y.span);
    std::ostringstream same;
    std::vector<int> xSpans{x.span - 1, x.span + 1};
    xSpans.insert(xSpans.end(), others.begin(), others.end());
    for (int span : xSpans) {
        if (span != x.span && coordFromDraw(xDraw, x.base, span) == wantX) {
            same << " x span " << span << ";";
        }
    }
    for (int span : {y.span - 1, y.span + 1}) {
        if (coordFromDraw(yDraw, y.base, span) == wantY) {
            same << " y span " << span << ";";
        }
    }
    if (coordFromDraw(yDraw, x.base, x.span) == wantX ||
        coordFromDraw(xDraw, y.base, y.span) == wantY) {
        same << " y drawn before x;";
    }
    if (same.str().empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the seed gives (" << wantX << ", " << wantY << ") also with" << same.str();
}

void expectStarts(const std::vector<Start>& want) {
    const std::vector<SampleStart>& got = sampleStarts();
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
        for (size_t later = i + 1; later < got.size(); ++later) {
            EXPECT_NE(got[later].playedOn, got[i].playedOn) << "cut off by sample " << later;
        }
    }
}
