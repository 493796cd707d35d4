// What the player reads and points with: the HUD digits, the game-over title and buttons, and
// the two cursors.
#include "atlas.h"

#include "palette.h"
#include "pixel_font.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace assets::atlas {

namespace {

namespace p = palette;

constexpr int numeralScale = 2;
constexpr int titleScale = 4;
constexpr int labelScale = 2;

// A rectangle with its corners cut off by `cut` pixels on the diagonal, left magenta.
void roundedPlate(Canvas& canvas, Box box, int cut, Rgb colour) {
    // dx and dy count from the nearest edge, so one test serves all four corners. With cut 4 the
    // top row loses 4 pixels at each end and the next three rows lose 3, 2 and 1.
    for (int y = 0; y < box.h; ++y) {
        for (int x = 0; x < box.w; ++x) {
            const int dx = std::min(x, box.w - 1 - x);
            const int dy = std::min(y, box.h - 1 - y);
            if (dx + dy >= cut) {
                canvas.set(box.x + x, box.y + y, colour);
            }
        }
    }
}

// Bevel on a plate of colour `face`: its upper and left rim catch the light, its lower and right
// rim lie in shade, as everywhere in the art the light comes from the top left.
void bevel(Canvas& canvas, Box box, Rgb face, Rgb light, Rgb shade) {
    // Pixels off the canvas count as not face, so a plate that touches the canvas edge still gets
    // its rim; the bounds test must come before the read.
    const auto isFace = [&](int x, int y) {
        return canvas.contains(x, y) && canvas.at(x, y) == face;
    };
    // The rim is collected first and painted after the scan. Painted at once, a lit pixel would no
    // longer match `face`, its right and lower neighbours would look like edges too, and the light
    // would creep across the plate.
    std::vector<std::pair<Box, Rgb>> rim;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (!isFace(x, y)) {
                continue;
            }
            // Light is tested first, so a pixel on both kinds of edge, such as the top right
            // corner, comes out light.
            if (!isFace(x, y - 1) || !isFace(x - 1, y)) {
                rim.push_back({{x, y, 1, 1}, light});
            } else if (!isFace(x, y + 1) || !isFace(x + 1, y)) {
                rim.push_back({{x, y, 1, 1}, shade});
            }
        }
    }
    for (const auto& [pixel, colour] : rim) {
        canvas.set(pixel.x, pixel.y, colour);
    }
}

void hazardBand(Canvas& canvas, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            // Stripes are four pixels wide and shift one pixel left with each row down: in row 0
            // columns 0 to 3 are yellow and 4 to 7 ink, in row 1 yellow ends at column 2.
            const bool yellow = ((column + row) / 4) % 2 == 0;
            canvas.set(x + column, y + row, yellow ? p::warning : p::ink);
        }
    }
}

void rivet(Canvas& canvas, int x, int y) {
    canvas.set(x, y, p::oliveLight);
    canvas.set(x + 1, y + 1, p::ink);
}

void centredLabel(Canvas& canvas, Box box, int y, const std::string& text, int scale, Rgb face) {
    // An odd leftover pixel goes to the right of the text. The shadow must be drawn before the
    // face, which overlaps it.
    const int x = box.x + (box.w - textWidth(text, scale)) / 2;
    drawText(canvas, x + 1, y + 1, text, p::ink, scale);
    drawText(canvas, x, y, text, face, scale);
}

} // namespace

void drawDigit(Canvas& canvas, Box box, int digit) {
    for (int row = 0; row < numeralHeight; ++row) {
        // Brass that darkens in the lower half, like lettering on a shell casing.
        const Rgb colour = row < numeralHeight / 2 ? p::brass : p::brassShade;
        for (int column = 0; column < numeralWidth; ++column) {
            if (numeralPixel(digit, column, row)) {
                // Each numeral pixel becomes a 2 by 2 block, and the added 1 keeps the box's first
                // row and column free.
                canvas.fill({box.x + 1 + column * numeralScale, box.y + 1 + row * numeralScale,
                             numeralScale, numeralScale},
                            colour);
            }
        }
    }
    outline(canvas, box, p::key, p::ink);
}

void drawGameOverTitle(Canvas& canvas, Box box) {
    constexpr int cut = 4;
    roundedPlate(canvas, box, cut, p::ink);
    const Box plate{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    // The inset plate leaves one pixel of ink showing all round. Its cut of 3, measured from a
    // corner one pixel further in, starts at dx + dy = 5 of the outer plate, so the ink diagonal
    // at 4 stays visible.
    roundedPlate(canvas, plate, cut - 1, p::oliveShade);
    // The bevel has to precede the bands, rivets and lettering: it takes every change of colour
    // for an edge and would put a rim around each of them.
    bevel(canvas, plate, p::oliveShade, p::oliveLight, p::ink);
    hazardBand(canvas, box.x + 8, box.y + 6, box.w - 16, 5);
    // Starting at h - 11, five rows end at h - 7 and leave six below, matching the six above the
    // upper band.
    hazardBand(canvas, box.x + 8, box.y + box.h - 11, box.w - 16, 5);
    for (const int x : {box.x + 4, box.x + box.w - 6}) {
        for (const int y : {box.y + 4, box.y + box.h - 6}) {
            rivet(canvas, x, y);
        }
    }
    centredLabel(canvas, box, box.y + 18, "GAME", titleScale, p::brass);
    centredLabel(canvas, box, box.y + 54, "OVER", titleScale, p::brass);
}

void drawButton(Canvas& canvas, Box box, const char* label) {
    constexpr int cut = 3;
    roundedPlate(canvas, box, cut, p::ink);
    const Box face{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    roundedPlate(canvas, face, cut - 1, p::olive);
    bevel(canvas, face, p::olive, p::oliveLight, p::oliveShade);
    const int y = box.y + (box.h - glyphHeight * labelScale) / 2;
    centredLabel(canvas, box, y, label, labelScale, p::paper);
}

void drawCrosshair(Canvas& canvas, Box box) {
    constexpr int centre = 10;
    constexpr int innerGap = 3;
    constexpr int armEnd = 9;
    for (int dy = -centre; dy <= centre; ++dy) {
        for (int dx = -centre; dx <= centre; ++dx) {
            const int distance2 = dx * dx + dy * dy;
            // Bounds are squared radii, 6.5 and 7.5 squared being 42.25 and 56.25.
            const bool ring = distance2 >= 42 && distance2 <= 56; // radius 6.5 to 7.5
            const int along = std::abs(dx) + std::abs(dy);
            const bool arm = (dx == 0 || dy == 0) && along >= innerGap && along <= armEnd;
            // The arm wins where it crosses the ring, as at (7, 0). Arms cover distances 3 to 9,
            // leaving two empty pixels around the centre dot.
            if (arm) {
                canvas.set(box.x + centre + dx, box.y + centre + dy, p::aimRed);
            } else if (ring) {
                canvas.set(box.x + centre + dx, box.y + centre + dy, p::aimWhite);
            }
        }
    }
    canvas.set(box.x + centre, box.y + centre, p::aimRed);
    outline(canvas, box, p::key, p::ink);
}

// Orange corner brackets around a dotted blast ring: "a grenade lands here", unlike the round
// red-and-white crosshair.
void drawThrowCursor(Canvas& canvas, Box box) {
    constexpr int near = 2;
    constexpr int far = 18;
    constexpr int arm = 5;
    for (int i = 0; i < arm; ++i) {
        for (const int corner : {near, far}) {
            // Brackets grow inwards: from 2 they cover 2 to 6, from 18 they cover 18 down to 14.
            const int step = corner == near ? i : -i;
            for (const int other : {near, far}) {
                canvas.set(box.x + corner + step, box.y + other, p::throwOrange);
                canvas.set(box.x + other, box.y + corner + step, p::throwOrange);
            }
        }
    }
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            const int distance2 = dx * dx + dy * dy;
            // The parity test thins the ring to 16 dots, at offsets like (2, 4) and (1, 5); (3, 4)
            // and (5, 0) have odd sums and drop out.
            if (distance2 >= 20 && distance2 <= 30 && (dx + dy) % 2 == 0) {
                canvas.set(box.x + 10 + dx, box.y + 10 + dy, p::warning);
            }
        }
    }
    canvas.fill({box.x + 9, box.y + 10, 3, 1}, p::throwOrange);
    canvas.fill({box.x + 10, box.y + 9, 1, 3}, p::throwOrange);
    outline(canvas, box, p::key, p::ink);
}

} // namespace assets::atlas
