// The installation the player defends: a concrete yard with a derrick, a pump house, storage
// tanks and a flare stack. The derrick's crown and the stack's mouth sit exactly where the
// oil plumes of a lost round rise.
#include "background.h"

#include "palette.h"
#include "pixel_font.h"
#include "playfield.h"
#include "random.h"

namespace assets {

namespace {

namespace p = palette;
namespace pf = playfield;

// The floor's row, and the tower's half widths there and at the crown.
constexpr int derrickBase = 354;
constexpr int derrickHalfBase = 19;
constexpr int derrickHalfTop = 4;
// Three rows below the well's point, which leaves room for the three-row pipe that paintDerrick
// stands on the crown.
constexpr int crownTop = pf::wellY + 3;

void paintYardSurface(Canvas& canvas) {
    // Slab joints come closer together towards the horizon.
    const int seams[] = {258, 266, 277, 291, 308, 329, 354, 384, 420, 462};
    for (int y = pf::horizon; y < pf::height; ++y) {
        const float depth = static_cast<float>(y - pf::horizon) / 230.0f;
        bool seamRow = false;
        for (const int seam : seams) {
            seamRow = seamRow || seam == y;
        }
        for (int x = pf::groundEdgeX(y) + 1; x < pf::width; ++x) {
            const float position = 1.6f - 0.6f * depth + (grain(x, y, 21) - 0.5f) * 0.9f;
            // The joints lean to suit the view, moving one pixel right every three rows: row 258
            // has one at x = 342, row 261 at x = 343.
            const bool seamColumn = (x - y / 3) % 64 == 0;
            canvas.set(x, y,
                       seamRow || seamColumn ? p::concrete[0]
                                             : rampColour(p::concrete, position, x, y));
        }
        // A kerb of gravel where the battlefield meets the yard.
        canvas.set(pf::groundEdgeX(y), y, p::stoneShade);
        // Must follow the slab loop, which has already painted this column. The grain depends on
        // the row alone, so the choice of stone or concrete varies down the kerb.
        canvas.set(pf::groundEdgeX(y) + 1, y, grain(0, y, 9) < 0.5f ? p::stone : p::concrete[2]);
    }
}

void paintBackFence(Canvas& canvas) {
    constexpr int top = 252;
    constexpr int bottom = 262;
    // The start is taken from the ground's edge at the fence's foot, and the same column then
    // serves all its rows.
    for (int x = pf::groundEdgeX(bottom) + 2; x < pf::width; ++x) {
        canvas.set(x, top, p::steelDark);
        if (x % 14 == 0) {
            canvas.line(x, top - 1, x, bottom, p::steelDark);
        }
        for (int y = top + 2; y < bottom; ++y) {
            // Two sets of diagonals, four pixels apart, cross to form the mesh. A negative x - y
            // does no harm, as only a remainder of zero counts.
            if ((x + y) % 4 == 0 || (x - y) % 4 == 0) {
                // Blends with what is already there, so the ground shows through the wire; the
                // yard surface has to be painted before the fence.
                canvas.set(x, y, mix(canvas.at(x, y), p::steelDark, 0.5f));
            }
        }
    }
}

void paintOilStains(Canvas& canvas) {
    // The seed and the sequence of draws settle every stain: an extra draw in the loop would shift
    // all the stains after it.
    Random random(0x0115u);
    for (int i = 0; i < 9; ++i) {
        const int x = random.between(440, 600);
        const int y = random.between(385, 440);
        // One draw after the other: the order in which a call's arguments are worked out
        // differs between compilers for different machines. (The height is drawn first, as
        // it was when the yard was first painted.)
        const int ry = random.between(1, 3);
        const int rx = random.between(3, 9);
        canvas.ellipse(x, y, rx, ry, mix(p::concrete[0], p::oil, 0.45f));
    }
}

// Straight taper between base and crown: 19 at derrickBase, 4 at crownTop. Halfway up, 7.5 is cut
// to 7, which leaves 12.
int derrickHalfWidth(int y) {
    const float t =
        static_cast<float>(derrickBase - y) / static_cast<float>(derrickBase - crownTop);
    return derrickHalfBase -
           static_cast<int>(t * static_cast<float>(derrickHalfBase - derrickHalfTop));
}

void paintDerrick(Canvas& canvas) {
    const int x = pf::wellX;
    // Drill floor.
    canvas.fill({x - 26, derrickBase - 2, 52, 6}, p::woodShade);
    canvas.fill({x - 26, derrickBase - 2, 52, 1}, p::wood);
    canvas.fill({x - 26, derrickBase + 4, 52, 1}, p::ink);
    // Lattice: the two legs, cross bars every few metres and diagonal braces between them.
    constexpr int level = 11;
    // Works upwards one bay at a time, each with a bar at its foot and two braces that cross to
    // the opposite legs. The last bay may reach past the crown, so std::max holds the braces'
    // upper ends at crownTop.
    for (int y = derrickBase - 2; y > crownTop; y -= level) {
        const int below = derrickHalfWidth(y);
        const int above = derrickHalfWidth(y - level);
        canvas.line(x - below, y, x + below, y, p::rustDark);
        canvas.line(x - below, y, x + above, std::max(y - level, crownTop), p::rust);
        canvas.line(x + below, y, x - above, std::max(y - level, crownTop), p::rust);
    }
    // Drawn after the lattice so that the legs cover the ends of the bars. Each leg is two lines,
    // dark outside and lighter one pixel further in.
    for (const int side : {-1, 1}) {
        canvas.line(x + side * derrickHalfBase, derrickBase - 2, x + side * derrickHalfTop,
                    crownTop, p::rustDark);
        canvas.line(x + side * (derrickHalfBase - 1), derrickBase - 2,
                    x + side * (derrickHalfTop - 1), crownTop, p::rust);
    }
    // Crown block, and the pipe whose mouth is the first plume's source.
    canvas.fill({x - 6, crownTop, 13, 4}, p::steelDark);
    canvas.fill({x - 5, crownTop, 11, 1}, p::steel);
    canvas.fill({x - 2, pf::wellY, 5, 3}, p::steel);
    canvas.set(x - 2, pf::wellY, p::steelLight);
    // Three pixels of oil in a pipe five wide leave a rim of one pixel on either side.
    canvas.fill({x - 1, pf::wellY, 3, 1}, p::oil);
    // The draw works shed beside the rig floor.
    canvas.fill({x - 25, derrickBase - 12, 12, 10}, p::brickShade);
    // One pixel wider than the shed on both sides, and its two rows end just above the walls.
    canvas.fill({x - 26, derrickBase - 14, 14, 2}, p::roof);
}

void paintPumpHouse(Canvas& canvas) {
    const Box walls{458, 332, 46, 38};
    canvas.fill(walls, p::brick);
    // Joints shift by half a brick from course to course: at row 334 they fall where x % 6 is 3,
    // at row 337 where it is 0.
    for (int y = walls.y + 2; y < walls.y + walls.h; y += 3) {
        for (int x = walls.x; x < walls.x + walls.w; ++x) {
            if (((x + (y / 3) * 3) % 6) == 0 || y % 3 == 2) {
                canvas.set(x, y, p::brickShade);
            }
        }
    }
    // Corrugated roof, overhanging the walls.
    for (int y = 0; y < 9; ++y) {
        // `y` counts upwards from the walls. Each side draws in by one pixel every three rows, so
        // the roof narrows from 52 pixels to 48.
        for (int x = walls.x - 3 + y / 3; x < walls.x + walls.w + 3 - y / 3; ++x) {
            canvas.set(x, walls.y - 1 - y, x % 3 == 0 ? p::steelDark : p::roof);
        }
    }
    // Replaces the lowest roof row with a dark eaves line, so it has to come after the roof.
    canvas.fill({walls.x - 3, walls.y - 1, walls.w + 6, 1}, p::ink);
    canvas.fill({walls.x + 16, walls.y + 18, 10, 20}, p::oil); // door
    canvas.fill({walls.x + 17, walls.y + 19, 8, 1}, p::steelDark);
    for (const int wx : {walls.x + 5, walls.x + 32}) {
        // The dark box is one pixel larger than the glass all round and remains as the frame; the
        // bar then splits the glass.
        canvas.fill({wx, walls.y + 8, 8, 7}, p::ink);
        canvas.fill({wx + 1, walls.y + 9, 6, 5}, p::window);
        canvas.fill({wx + 4, walls.y + 9, 1, 5}, p::ink);
    }
}

void paintFlareStack(Canvas& canvas) {
    const int x = pf::stackX;
    // Three overlapping fills shade the shaft as if lit from the left: two light columns, three
    // plain, two dark.
    canvas.fill({x - 3, pf::stackY + 2, 7, 50}, p::steel);
    canvas.fill({x - 3, pf::stackY + 2, 2, 50}, p::steelLight);
    canvas.fill({x + 2, pf::stackY + 2, 2, 50}, p::steelDark);
    // Gives two bands, at 6 and 14 rows below the mouth, each four rows high with four between
    // them.
    for (int y = pf::stackY + 6; y < pf::stackY + 20; y += 8) {
        canvas.fill({x - 3, y, 7, 4}, p::aimRed); // warning bands for aircraft
    }
    // The flared mouth: the second plume rises from its opening.
    canvas.fill({x - 4, pf::stackY, 9, 3}, p::steelDark);
    canvas.fill({x - 2, pf::stackY, 5, 1}, p::oil);
    // The upper ends follow the stack, but the feet stay at row 318 wherever stackY is.
    canvas.line(x - 4, pf::stackY + 4, x - 30, 318, p::steelDark); // guy wires
    canvas.line(x + 4, pf::stackY + 4, x + 40, 318, p::steelDark);
}

// Paints the body column by column, then the curved bottom and the roof over its ends, then rail,
// label and edges. `rx` must be above zero, as the shading divides by it; a null label leaves the
// tank blank.
void paintTank(Canvas& canvas, int cx, int top, int bottom, int rx, const char* label) {
    constexpr int roofDepth = 6;
    for (int x = cx - rx; x <= cx + rx; ++x) {
        const float across = static_cast<float>(x - (cx - rx)) / static_cast<float>(2 * rx);
        const float light = across < 0.3f ? 0.0f : across < 0.7f ? 1.0f : 2.0f;
        const std::array<Rgb, 3> ramp{{p::tankLight, p::tank, p::tankShade}};
        for (int y = top; y <= bottom; ++y) {
            // The zone picks a colour and the small slope dithers it towards its neighbour. At the
            // left edge 0 - 0.3 is clamped to 0, in the middle the value is exactly 1, and at the
            // right edge 2.3 is clamped to 2.
            canvas.set(x, y, rampColour(ramp, light + (across - 0.5f) * 0.6f, x, y));
            if ((y - top) % 10 == 9) {
                canvas.set(x, y, p::tankShade);
            }
        }
    }
    canvas.ellipse(cx, bottom, rx, roofDepth / 2, p::tankShade);
    canvas.ellipse(cx, top, rx, roofDepth, p::tankShade);
    // One pixel smaller than the shaded ellipse beneath it, which stays visible as the roof's rim.
    canvas.ellipse(cx, top, rx - 1, roofDepth - 1, p::tankLight);
    canvas.line(cx - rx + 3, bottom - 2, cx + rx / 2, top + 3, p::steelDark); // stair rail
    if (label != nullptr) {
        const int w = textWidth(label, 2);
        drawText(canvas, cx - w / 2, (top + bottom) / 2 - 4, label, p::rustDark, 2);
    }
    for (int y = top - roofDepth; y <= bottom + roofDepth / 2; ++y) {
        for (const int side : {-1, 1}) {
            // Edges lie just outside the body, so a tank covers 2 * rx + 3 columns: 79 for a
            // radius of 38.
            const int x = cx + side * (rx + 1);
            if (y >= top && y <= bottom) {
                canvas.set(x, y, p::ink);
            }
        }
    }
}

void paintPipes(Canvas& canvas) {
    constexpr int pipeY = 373;
    canvas.fill({395, pipeY, pf::width - 395, 4}, p::steel);
    canvas.fill({395, pipeY, pf::width - 395, 1}, p::steelLight);
    canvas.fill({395, pipeY + 4, pf::width - 395, 1}, p::ink);
    for (int x = 405; x < pf::width; x += 26) {
        // Six rows from one above the pipe down to its dark underline, so flanges must be painted
        // after both.
        canvas.fill({x, pipeY - 1, 2, 6}, p::steelDark);     // flanges
        canvas.fill({x + 1, pipeY + 5, 1, 5}, p::steelDark); // supports
    }
}

void paintDrums(Canvas& canvas) {
    const int drums[][2] = {{470, 404}, {478, 406}, {474, 398}, {520, 418}, {528, 420}};
    // Each pair is the left column and bottom row of a drum's body; the ink box reaches one pixel
    // further on all sides.
    for (const auto& drum : drums) {
        canvas.fill({drum[0] - 1, drum[1] - 7, 8, 9}, p::ink);
        canvas.fill({drum[0], drum[1] - 6, 6, 7}, p::oliveShade);
        canvas.fill({drum[0], drum[1] - 6, 2, 7}, p::olive);
        canvas.fill({drum[0], drum[1] - 3, 6, 1}, p::ink);
    }
}

// A tanker lorry parked in the lower yard, facing the gate on the left.
void paintTanker(Canvas& canvas) {
    const int x = 478;
    const int y = 422;
    // A dark block under the whole lorry. The parts painted on it leave its margin as an outline
    // and two columns as the gap between cab and tank.
    canvas.fill({x - 1, y - 13, 58, 15}, p::ink);
    canvas.fill({x, y - 12, 14, 12}, p::olive);        // cab
    canvas.fill({x + 2, y - 10, 6, 4}, p::steelLight); // windscreen
    canvas.fill({x, y - 12, 14, 1}, p::oliveLight);
    canvas.fill({x + 16, y - 12, 40, 10}, p::tank); // fuel tank
    canvas.fill({x + 16, y - 12, 40, 2}, p::tankLight);
    canvas.fill({x + 16, y - 4, 40, 2}, p::tankShade);
    canvas.fill({x + 14, y - 2, 42, 2}, p::steelDark);
    canvas.fill({x + 28, y - 9, 16, 3}, p::warning);
    // The wheels come last because they overlap the chassis.
    for (const int wheel : {x + 5, x + 26, x + 48}) {
        canvas.ellipse(wheel, y + 1, 3, 3, p::ink);
        canvas.ellipse(wheel, y + 1, 1, 1, p::steel);
    }
}

} // namespace

namespace {

void paintBackRow(Canvas& canvas) {
    paintTank(canvas, 326, 276, 292, 10, nullptr);
    paintTank(canvas, 352, 274, 292, 11, nullptr);
    const Box store{596, 272, 40, 24};
    canvas.fill({store.x - 1, store.y - 5, store.w + 2, store.h + 6}, p::ink);
    canvas.fill(store, p::brickShade);
    canvas.fill({store.x, store.y - 4, store.w, 4}, p::roof);
    // Four windows, at x = 600, 609, 618 and 627, which leaves four pixels of wall at both ends.
    for (int x = store.x + 4; x < store.x + store.w - 4; x += 9) {
        canvas.fill({x, store.y + 8, 5, 4}, p::window);
    }
}

} // namespace

void paintYard(Canvas& canvas) {
    paintYardSurface(canvas);
    paintBackFence(canvas);
    paintOilStains(canvas);
}

// Later parts cover earlier ones, so the order runs from the back row to the lorry in front. The
// pipes must follow the tanks: the small tank's curved bottom reaches row 373, where the pipe
// starts.
void paintPlant(Canvas& canvas) {
    paintBackRow(canvas);
    paintFlareStack(canvas);
    paintDerrick(canvas);
    paintPumpHouse(canvas);
    paintTank(canvas, 568, 324, 368, 38, "OIL");
    paintTank(canvas, 626, 342, 370, 14, nullptr);
    paintPipes(canvas);
    paintDrums(canvas);
    paintTanker(canvas);
}

} // namespace assets
