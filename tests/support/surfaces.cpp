/*
 * Checks drawn surfaces by working out, pixel by pixel, what a list of sprite placements should
 * give over the earlier picture. Atlas pixels come from a plain copy chosen by the sheet that
 * spriteSheet points to at that moment, so swapping that global through UniqueAtlasInUse also
 * changes what is expected. The copies are made on first use, which needs the screen and the sheet
 * to exist by then. The fixture at the end runs each test in a directory of its own.
 */
#include "support/surfaces.h"

#include "resources/resources.h"
#include "sprites/atlas.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int reportedMismatches = 5;

// What the atlas puts at (px, py) of the target, or `under` where no placement shows a pixel.
Rgb expectedAt(int px, int py, const std::vector<Placement>& placements, Rgb under) {
    SDL_Surface* atlas = atlasPixels();
    Rgb expected = under;
    // No early exit: the last placement with a visible pixel here wins, and a magenta pixel leaves
    // the colour found so far. A sprite 10 wide at x = 100 gives target x 109 its column 9, while
    // 110 misses it.
    for (const Placement& p : placements) {
        const int sx = px - p.x;
        const int sy = py - p.y;
        if (sx < 0 || sy < 0 || sx >= p.sprite.w || sy >= p.sprite.h) {
            continue;
        }
        const Rgb pixel = pixelAt(atlas, p.sprite.x + sx, p.sprite.y + sy);
        if (!isKeyColour(pixel)) {
            expected = pixel;
        }
    }
    return expected;
}

} // namespace

SDL_Surface* atlasPixels() {
    // Converting without SDL_SRCCOLORKEY copies the keyed pixels too. Both sheets a test can use
    // live for the whole run, so the copy of each is made once.
    static SurfacePtr gameCopy = snapshot(spriteSheet);
    // Fixed at the first call, like the copy above, so that call must come while the game's own
    // sheet is in place. With a different sheet in use, the unique atlas is returned.
    static SDL_Surface* const game = spriteSheet;
    return spriteSheet == game ? gameCopy.get() : uniqueAtlas();
}

SDL_Surface* uniqueAtlas() {
    static SurfacePtr atlas = [] {
        const SDL_PixelFormat* f = screen->format;
        SurfacePtr made(SDL_CreateRGBSurface(SDL_SWSURFACE, spriteSheet->w, spriteSheet->h,
                                             f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0));
        const Uint32 key = SDL_MapRGB(made->format, 255, 0, 255);
        Uint32 value = 1;
        for (int y = 0; y < made->h; ++y) {
            for (int x = 0; x < made->w; ++x, ++value) {
                SDL_Rect pixel{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                // Steps over magenta, and the pixels after it carry on from there. On a 5-6-5
                // screen the key is 63519: the pixel due that value gets 63520 and the next one
                // 63521.
                SDL_FillRect(made.get(), &pixel, value == key ? ++value : value);
            }
        }
        return made;
    }();
    return atlas.get();
}

UniqueAtlasInUse::UniqueAtlasInUse() : previous(spriteSheet) {
    atlasPixels(); // the game's sheet is copied before it is replaced
    spriteSheet = uniqueAtlas();
}

UniqueAtlasInUse::~UniqueAtlasInUse() {
    spriteSheet = previous;
}

bool isKeyColour(Rgb colour) {
    return colour == Rgb{255, 0, 255};
}

testing::AssertionResult showsPicture(SDL_Surface* target, SDL_Surface* before,
                                      const std::vector<Placement>& placements,
                                      const SDL_Rect& area) {
    // Clips the area to the target: x = -3 with w = 10 checks columns 0 to 6. An area wholly
    // outside leaves nothing to compare and succeeds. `before` has to cover the same pixels, as it
    // is read at the same coordinates.
    const int left = std::max(0, int(area.x));
    const int top = std::max(0, int(area.y));
    const int right = std::min(target->w, area.x + area.w);
    const int bottom = std::min(target->h, area.y + area.h);
    int mismatches = 0;
    std::ostringstream report;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb expected = expectedAt(x, y, placements, pixelAt(before, x, y));
            const Rgb actual = pixelAt(target, x, y);
            if (actual == expected) {
                continue;
            }
            // Counting goes on past the limit, so the failure message gives the full total but
            // describes only the first few pixels.
            if (++mismatches <= reportedMismatches) {
                report << "\n  at (" << x << ", " << y << ") expected " << expected << ", got "
                       << actual;
            }
        }
    }
    if (mismatches == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << mismatches << " pixels differ" << report.str();
}

testing::AssertionResult showsPicture(SDL_Surface* target, SDL_Surface* before,
                                      const std::vector<Placement>& placements) {
    const SDL_Rect whole{0, 0, static_cast<Uint16>(target->w), static_cast<Uint16>(target->h)};
    return showsPicture(target, before, placements, whole);
}

bool showsAnything(const SDL_Rect& sprite) {
    SDL_Surface* atlas = atlasPixels();
    for (int y = 0; y < sprite.h; ++y) {
        for (int x = 0; x < sprite.w; ++x) {
            if (!isKeyColour(pixelAt(atlas, sprite.x + x, sprite.y + y))) {
                return true;
            }
        }
    }
    return false;
}

bool spritesDiffer(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Surface* atlas = atlasPixels();
    // Only the part common to both sizes, from the top-left corner, is compared; a difference in
    // size alone does not count.
    for (int y = 0; y < std::min(a.h, b.h); ++y) {
        for (int x = 0; x < std::min(a.w, b.w); ++x) {
            if (!(pixelAt(atlas, a.x + x, a.y + y) == pixelAt(atlas, b.x + x, b.y + y))) {
                return true;
            }
        }
    }
    return false;
}

void ScratchDirTest::SetUp() {
    scratch = std::make_unique<InScratchDir>("brakon-hud");
    dir = scratch->path();
}

// Destroying the object returns to the previous directory and then deletes this one, so files must
// be read before this point.
void ScratchDirTest::TearDown() {
    scratch.reset();
}

void ScratchDirTest::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The bare name resolves against the current directory, which SetUp made the scratch one. A
    // failed ASSERT leaves only this function; the calling test is marked failed but runs on.
    ASSERT_TRUE(writeFileContents(name, std::string(bytes.begin(), bytes.end())))
        << "cannot write " << name;
}

std::vector<uint8_t> ScratchDirTest::readFile(const std::string& name) {
    // A missing file gives an empty vector, just as an empty file does.
    const std::string bytes = fileContents(name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
