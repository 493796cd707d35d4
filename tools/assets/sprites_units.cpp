// The enemies: a rifleman with a five-frame walk and an armoured vehicle whose treads roll in
// two frames. Both face right, the way they march.
#include "atlas.h"

#include "palette.h"

#include <array>

namespace assets::atlas {

namespace {

namespace p = palette;

const std::vector<Ink> soldierInks = {
    {'h', p::uniformShade}, {'H', p::uniformLight}, {'c', p::helmetCrown}, {'u', p::uniform},
    {'U', p::uniformLight}, {'d', p::uniformShade}, {'s', p::skin},        {'g', p::gunMetal},
    {'w', p::woodShade},    {'P', p::webbing},      {'b', p::boot},        {'e', p::ink}};

// Helmet, head and the rifle held forward at the hip; the same in every frame. The light
// crown and the belt give every soldier two bright marks that stay apart from his neighbours'.
// clang-format off
const std::vector<const char*> soldierTop = {
    "..........",
    "...cccH...",
    "..hHHHHh..",
    "..hhhhhhh.",
    "...dsses..",
    "...uuss...",
    "..uUUUuu..",
    "..uUUsgggg",
    "..wwusg...",
    "..PPPP....",
};

// The legs through one stride: the near leg (light) and the far leg (dark) take turns.
const std::array<std::vector<const char*>, lightEnemyFrames> soldierLegs = {{
    {"..dduu....", "..dd.uu...", ".dd...uu..", ".bb...bbb."},
    {"..dduu....", "...dduu...", "...dd.u...", "..bb.bb..."},
    {"..uudd....", "..uu.dd...", ".uu...dd..", ".bb...bbb."},
    {"..uudd....", "...uudd...", "...uu.d...", "..bb.bb..."},
    {"..dduuu...", "..dd..uu..", "..dd..bb..", "..bb......"},
}};
// clang-format on

void drawTreads(Canvas& canvas, Box box, int frame) {
    constexpr int top = 12;
    constexpr int bottom = 18;
    constexpr int left = 2;
    constexpr int right = 31;
    for (int y = top; y <= bottom; ++y) {
        // Rounded ends where the track wraps over the drive sprockets.
        const int inset = (y == top || y == bottom) ? 2 : (y == top + 1 || y == bottom - 1) ? 1 : 0;
        for (int x = left + inset; x <= right - inset; ++x) {
            canvas.set(box.x + x, box.y + y, p::tread);
        }
    }
    // Track links: the light cleats move two pixels between the frames, which reads as the
    // tread rolling forward along the top and back along the bottom.
    for (int x = left + 2; x <= right - 2; ++x) {
        if ((x + 2 * frame) % 4 == 0) {
            canvas.set(box.x + x, box.y + top, p::treadLight);
        }
        if ((x - 2 * frame) % 4 == 0) {
            canvas.set(box.x + x, box.y + bottom, p::treadLight);
        }
    }
    for (int wheel = 0; wheel < 5; ++wheel) {
        const int cx = box.x + 7 + wheel * 5;
        const int cy = box.y + 15;
        canvas.ellipse(cx, cy, 2, 2, p::treadLight);
        // The hub bolt turns a quarter between frames.
        const int spoke = (frame + wheel) % 2 == 0 ? 1 : -1;
        canvas.set(cx, cy, p::armourShade);
        canvas.set(cx + spoke, cy - 1, p::armourShade);
    }
}

void drawHull(Canvas& canvas, Box box) {
    // Rows 8 to 11: the glacis slopes back at the front, the engine deck at the rear.
    const std::array<std::array<int, 2>, 4> spans = {{{4, 27}, {3, 29}, {2, 31}, {2, 31}}};
    for (int row = 0; row < 4; ++row) {
        const Rgb colour = row == 0 ? p::armourLight : row == 3 ? p::armourShade : p::armour;
        for (int x = spans[row][0]; x <= spans[row][1]; ++x) {
            canvas.set(box.x + x, box.y + 8 + row, colour);
        }
    }
    // Stowage boxes and a pale tactical stripe on the side skirt.
    canvas.fill({box.x + 5, box.y + 9, 4, 2}, p::armourShade);
    canvas.fill({box.x + 18, box.y + 10, 6, 1}, p::paper);
}

void drawTurret(Canvas& canvas, Box box) {
    canvas.fill({box.x + 10, box.y + 4, 11, 4}, p::armour);
    canvas.fill({box.x + 11, box.y + 3, 9, 1}, p::armourLight);
    canvas.fill({box.x + 10, box.y + 7, 11, 1}, p::armourShade);
    canvas.fill({box.x + 12, box.y + 2, 4, 1}, p::armourShade); // commander's hatch
    canvas.set(box.x + 9, box.y + 5, p::armour);
    canvas.set(box.x + 9, box.y + 6, p::armourShade);
    // The gun, with a muzzle brake at its end.
    canvas.fill({box.x + 21, box.y + 5, 10, 1}, p::armourLight);
    canvas.fill({box.x + 21, box.y + 6, 10, 1}, p::gunMetal);
    canvas.fill({box.x + 31, box.y + 4, 2, 4}, p::gunMetal);
}

} // namespace

void drawLightEnemy(Canvas& canvas, Box box, int frame) {
    paint(canvas, box.x, box.y, soldierTop, soldierInks);
    paint(canvas, box.x, box.y + static_cast<int>(soldierTop.size()),
          soldierLegs[static_cast<std::size_t>(frame)], soldierInks);
    outline(canvas, box, p::key, p::ink);
}

void drawHeavyEnemy(Canvas& canvas, Box box, int frame) {
    drawTreads(canvas, box, frame);
    drawHull(canvas, box);
    drawTurret(canvas, box);
    outline(canvas, box, p::key, p::ink);
}

} // namespace assets::atlas
