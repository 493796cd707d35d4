#include "background.h"

#include "palette.h"
#include "pixel_font.h"
#include "playfield.h"
#include "random.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace assets {

namespace {

namespace p = palette;
namespace pf = playfield;

// The sky's ramp ends a little above the horizon, where the hills cover it anyway.
constexpr int skyBottom = 235;

struct Cloud {
    int x, y, size;
};
// Clouds stay clear of the four HUD fields at the top corners so the digits read calmly.
constexpr Cloud clouds[] = {{205, 58, 5}, {330, 30, 4}, {420, 86, 6}, {565, 158, 4}, {95, 168, 3}};

struct Puff {
    int cx, cy, rx, ry;
    bool covers(int x, int y) const {
        // Measured to the pixel edges rather than their centres, so no lone pixel pokes out
        // at the crown of a puff.
        const long a = 2L * rx + 1, b = 2L * ry + 1;
        const long dx = x - cx, dy = y - cy;
        return 4 * dx * dx * b * b + 4 * dy * dy * a * a <= a * a * b * b;
    }
};

// A heap of puffs: a low, wide row for the base behind, rounder towers in front of it.
std::vector<Puff> cloudPuffs(Cloud cloud, Random& random) {
    const int s = cloud.size;
    std::vector<Puff> puffs;
    for (int puff = 0; puff < 4; ++puff) {
        puffs.push_back({cloud.x + (2 * puff - 3) * 2 * s + random.between(-s / 2, s / 2),
                         cloud.y + 2 * s, 4 * s + random.between(0, s),
                         s + random.between(0, s / 2 + 1)});
    }
    for (int puff = 0; puff < 5; ++puff) {
        const int side = std::abs(puff - 2);
        puffs.push_back({cloud.x + (puff - 2) * 3 * s + random.between(-s, s),
                         cloud.y + side * s / 2, 3 * s + random.between(0, s) - side * s / 3,
                         2 * s + random.between(0, s / 2 + 1) - side * s / 3});
    }
    return puffs;
}

// The puff seen at a pixel: the last one drawn over it, or none.
const Puff* frontPuff(const std::vector<Puff>& puffs, int x, int y) {
    for (auto puff = puffs.rbegin(); puff != puffs.rend(); ++puff) {
        if (puff->covers(x, y)) {
            return &*puff;
        }
    }
    return nullptr;
}

// Lit from above and a little from the left: each puff is bright on its crown and shades
// towards its belly, and the whole heap darkens towards its base, whose lowest row thins out
// into the sky in the dither pattern, as the sky's own ramp does.
void paintCloud(Canvas& canvas, Cloud cloud, Random& random) {
    const int s = cloud.size;
    const std::vector<Puff> puffs = cloudPuffs(cloud, random);
    const int top = cloud.y - 3 * s;
    const int base = cloud.y + 3 * s;
    for (int y = top; y <= base + 1; ++y) {
        for (int x = cloud.x - 12 * s; x <= cloud.x + 12 * s; ++x) {
            const Puff* puff = frontPuff(puffs, x, y);
            if (puff == nullptr) {
                continue;
            }
            const bool underside = frontPuff(puffs, x, y + 1) == nullptr;
            if (underside && ditherThreshold(x, y) < 0.5f) {
                continue;
            }
            const float nx = static_cast<float>(x - puff->cx) / static_cast<float>(puff->rx);
            const float ny = static_cast<float>(y - puff->cy) / static_cast<float>(puff->ry);
            const float depth = static_cast<float>(y - top) / static_cast<float>(base - top);
            const float shade = 2.7f * depth + 0.8f * ny + 0.35f * nx - 0.45f;
            canvas.set(x, y, rampColour(p::cloudRamp, shade, x, y));
        }
    }
}

// A smooth random height profile: random heights every `spacing` pixels, eased in between.
float profile(int x, int spacing, std::uint32_t seed) {
    const int cell = x / spacing;
    const float t = static_cast<float>(x - cell * spacing) / static_cast<float>(spacing);
    const float ease = t * t * (3.0f - 2.0f * t);
    const float a = grain(cell, 0, seed);
    const float b = grain(cell + 1, 0, seed);
    return a + (b - a) * ease;
}

void paintRidge(Canvas& canvas, int base, int relief, std::uint32_t seed, Rgb top, Rgb bottom) {
    for (int x = 0; x < pf::width; ++x) {
        const float height = 0.65f * profile(x, 70, seed) + 0.35f * profile(x, 17, seed + 1);
        const int crest = base - static_cast<int>(height * static_cast<float>(relief));
        for (int y = crest; y < pf::horizon; ++y) {
            const float depth = static_cast<float>(y - crest) / static_cast<float>(relief + 12);
            const bool lower = depth + 0.3f * grain(x, y, seed) > ditherThreshold(x, y) + 0.4f;
            canvas.set(x, y, lower ? bottom : top);
        }
    }
}

} // namespace

void paintSky(Canvas& canvas) {
    for (int y = 0; y < pf::horizon; ++y) {
        const float position = static_cast<float>(y) / skyBottom * (p::sky.size() - 1);
        for (int x = 0; x < pf::width; ++x) {
            canvas.set(x, y, rampColour(p::sky, position, x, y));
        }
    }
    Random random(0xc10du);
    for (const Cloud& cloud : clouds) {
        paintCloud(canvas, cloud, random);
    }
}

void paintRidges(Canvas& canvas) {
    paintRidge(canvas, 212, 40, 0x51u, p::ridgeFar, mix(p::ridgeFar, p::ridgeMid, 0.5f));
    paintRidge(canvas, 236, 26, 0x77u, p::ridgeMid, p::hillNearShade);
    paintRidge(canvas, 249, 10, 0x93u, p::hillNear, p::hillNearShade);
}

void paintCaptions(Canvas& canvas) {
    struct Caption {
        Box field;
        const char* text;
    };
    const Caption captions[] = {{pf::killsField, "KILLS"},
                                {pf::pointsField, "POINTS"},
                                {pf::bestKillsField, "BEST KILLS"},
                                {pf::bestPointsField, "BEST POINTS"}};
    constexpr int gapAboveField = 4;
    for (const Caption& caption : captions) {
        const std::string text = caption.text;
        const int x = caption.field.x + (caption.field.w - textWidth(text, 1)) / 2;
        const int y = caption.field.y - gapAboveField - glyphHeight;
        drawOutlinedText(canvas, x, y, text, p::paper, p::ink, 1);
    }
}

Canvas makeBackground() {
    Canvas canvas(pf::width, pf::height, p::sky[0]);
    paintSky(canvas);
    paintRidges(canvas);
    paintBattlefield(canvas);
    paintYard(canvas);
    paintPlant(canvas);
    paintSandbags(canvas);
    paintCaptions(canvas);
    return canvas;
}

} // namespace assets
