// The player's grenades and the bonus crate, and the marks a fight leaves on the ground:
// crater, wreck, remains and bullet mark. The marks are stamped into the playfield, so they use
// the colours of the earth and of burnt metal rather than bright outlines.
#include "atlas.h"

#include "palette.h"
#include "random.h"

#include <vector>

namespace assets::atlas {

namespace {

namespace p = palette;

// A "pineapple" grenade: ring, fuse and lever on top of a segmented olive body.
void drawPineapple(Canvas& canvas, Box box, int bodyRadiusX, int bodyRadiusY) {
    const int cx = box.x + box.w / 2;
    const int bodyTop = box.y + box.h - 2 - 2 * bodyRadiusY;
    const int cy = bodyTop + bodyRadiusY;
    canvas.ellipse(cx, cy, bodyRadiusX, bodyRadiusY, p::olive);
    for (int y = cy - bodyRadiusY; y <= cy + bodyRadiusY; ++y) {
        for (int x = cx - bodyRadiusX; x <= cx + bodyRadiusX; ++x) {
            if (canvas.at(x, y) != p::olive) {
                continue;
            }
            const bool rightSide = x > cx && (canvas.at(x + 1, y) != p::olive);
            const bool segment = (x + y) % 2 == 0;
            canvas.set(x, y, rightSide ? p::oliveShade : segment ? p::oliveLight : p::olive);
        }
    }
    // Fuse head, lever down the right side and the pull ring above.
    canvas.fill({cx - 1, bodyTop - 2, 3, 2}, p::steel);
    canvas.set(cx - 1, bodyTop - 2, p::steelLight);
    canvas.fill({cx + 2, bodyTop - 2, 1, bodyRadiusY}, p::steelLight);
    const int ringX = cx - 2;
    const int ringY = bodyTop - 3;
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
             {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
        canvas.set(ringX + dx, ringY + dy, p::steelLight);
    }
}

} // namespace

void drawGrenade(Canvas& canvas, Box box) {
    drawPineapple(canvas, box, 2, 4);
    outline(canvas, box, p::key, p::ink);
}

void drawGrenadeIcon(Canvas& canvas, Box box) {
    drawPineapple(canvas, box, 3, 6);
    outline(canvas, box, p::key, p::ink);
}

void drawBonusCrate(Canvas& canvas, Box box) {
    // clang-format off
    paint(canvas, box.x, box.y, {
        "..............",
        "...s...s...s..",
        "..OOo.OOo.OOo.",
        "..Ooo.Ooo.Ooo.",
        ".wwwwwwwwwwww.",
        ".WyyyyyyyyyyW.",
        ".WwwwwwwwwwwW.",
        ".WWWWWWWWWWWW.",
        "..............",
    }, {{'s', p::steelLight}, {'O', p::oliveLight}, {'o', p::olive}, {'w', p::wood},
        {'W', p::woodShade}, {'y', p::warning}});
    // clang-format on
    outline(canvas, box, p::key, p::ink);
}

void drawCrater(Canvas& canvas, Box box) {
    constexpr float cx = 9.0f;
    constexpr float cy = 7.5f;
    constexpr float rx = 8.6f;
    constexpr float ry = 6.6f;
    for (int y = 0; y < box.h; ++y) {
        for (int x = 0; x < box.w; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            // A ragged edge: the radius wanders with the grain of the soil.
            const float r = dx * dx + dy * dy + 0.25f * grain(x, y, 0xc4a7u);
            Rgb colour = p::key;
            if (r < 0.22f) {
                colour = p::pit;
            } else if (r < 0.55f) {
                colour = dy < 0.0f ? p::pit : p::scorch; // the far wall lies in shadow
            } else if (r < 0.85f) {
                colour = dy < 0.0f ? p::scorch : p::dirt[0];
            } else if (r < 1.1f) {
                colour = grain(x, y, 0x11u) < 0.5f ? p::dirt[2] : p::dirt[3]; // thrown-up rim
            }
            if (colour != p::key) {
                canvas.set(box.x + x, box.y + y, colour);
            }
        }
    }
}

void drawWreck(Canvas& canvas, Box box) {
    // clang-format off
    paint(canvas, box.x, box.y, {
        "........................",
        "..........rr............",
        "...ccrcccrRccc...gg.....",
        "..cRccrrcccrccccgg......",
        ".ccccccrccccccrccc......",
        ".tTttTttTttTttTttTtt....",
        "..ttttttttttttttttt.....",
        "...t.t..t.t..t..t.......",
        "........................",
    }, {{'c', p::scorch}, {'r', p::rustDark}, {'R', p::rust}, {'g', p::gunMetal},
        {'t', p::tread}, {'T', p::treadLight}});
    // clang-format on
    outline(canvas, box, p::key, p::pit);
}

void drawRemains(Canvas& canvas, Box box) {
    // clang-format off
    paint(canvas, box.x, box.y, {
        "........",
        "...bb...",
        "..bBBb..",
        ".bhhBbb.",
        ".hHhuub.",
        "bbuuudbb",
        ".bBbddb.",
        "..bbbb..",
        "........",
    }, {{'b', p::bloodDark}, {'B', p::blood}, {'h', p::uniformShade}, {'H', p::uniformLight},
        {'u', p::uniform}, {'d', p::uniformShade}});
    // clang-format on
}

void drawBulletMark(Canvas& canvas, Box box) {
    // The hole is where the shot struck, two pixels right and four down of the mark's corner;
    // kicked-up grit around it.
    // clang-format off
    paint(canvas, box.x, box.y, {
        "....",
        "..l.",
        ".l..",
        ".ss.",
        "spps",
        ".ss.",
        "..s.",
        ".l..",
        "....",
    }, {{'l', p::dirt[3]}, {'s', p::scorch}, {'p', p::pit}});
    // clang-format on
}

} // namespace assets::atlas
