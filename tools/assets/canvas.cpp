/*
 * Draws shapes, copies and character pictures into a row-by-row pixel array. The drawing
 * operations put their pixels through Canvas::set, which drops those outside the image, so shapes
 * may hang over an edge. Reading with at() has no such check: the source box of a blit and the box
 * given to outline must lie wholly inside their canvas.
 */
#include "canvas.h"

#include <cmath>
#include <cstdlib>

namespace assets {

namespace {

// Rounds rather than truncates: halfway from 0 to 255 is 127.5 and gives 128.
std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, float t) {
    const float value = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<std::uint8_t>(std::lround(value));
}

} // namespace

Rgb mix(Rgb a, Rgb b, float t) {
    // Returning the ends directly keeps them exact and stops a `t` outside 0 to 1 from pushing a
    // channel out of its byte.
    if (t <= 0.0f) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return {blendChannel(a.r, b.r, t), blendChannel(a.g, b.g, t), blendChannel(a.b, b.b, t)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::set(int x, int y, Rgb colour) {
    if (contains(x, y)) {
        pixels_[index(x, y)] = colour;
    }
}

void Canvas::fill(Box box, Rgb colour) {
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            set(x, y, colour);
        }
    }
}

// Bresenham's line: whole pixels only, the same on every machine.
void Canvas::line(int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // `dy` is kept negative, so one sum tracks the drift from both axes. From (0, 0) to (3, 1) it
    // starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int error = dx + dy;
    for (;;) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Taken once before both tests, so that one pass can step in x and y together for a
        // diagonal move.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Integer test so that every run and every compiler fills exactly the same pixels.
void Canvas::ellipse(int cx, int cy, int rx, int ry, Rgb colour) {
    const long rx2 = static_cast<long>(rx) * rx;
    const long ry2 = static_cast<long>(ry) * ry;
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            // The ellipse equation multiplied out to avoid division. With radii 2 and 1 the outer
            // rows get one pixel each and the middle row five; a zero radius leaves a straight
            // line.
            if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) {
                set(cx + dx, cy + dy, colour);
            }
        }
    }
}

void Canvas::blit(const Canvas& source, Box from, int x, int y, Rgb key) {
    for (int sy = 0; sy < from.h; ++sy) {
        for (int sx = 0; sx < from.w; ++sx) {
            const Rgb colour = source.at(from.x + sx, from.y + sy);
            if (colour != key) {
                set(x + sx, y + sy, colour);
            }
        }
    }
}

void outline(Canvas& canvas, Box box, Rgb key, Rgb ink) {
    // The box test comes first, so neighbours beyond the box are never read. Ink does not count as
    // solid, so an existing border gains no second one.
    const auto solid = [&](int x, int y) {
        const bool inside = x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
        return inside && canvas.at(x, y) != key && canvas.at(x, y) != ink;
    };
    std::vector<Box> border;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (canvas.at(x, y) == key &&
                (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) {
                border.push_back({x, y, 1, 1});
            }
        }
    }
    for (const Box& pixel : border) {
        canvas.set(pixel.x, pixel.y, ink);
    }
}

void paint(Canvas& canvas, int x, int y, const std::vector<const char*>& rows,
           const std::vector<Ink>& legend) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; rows[row][column] != '\0'; ++column) {
            // The search does not stop at a match: if a symbol is listed twice, the later colour
            // wins.
            for (const Ink& ink : legend) {
                if (ink.symbol == rows[row][column]) {
                    canvas.set(x + column, y + static_cast<int>(row), ink.colour);
                }
            }
        }
    }
}

} // namespace assets
