// An RGB pixel image with the few drawing operations the art needs.
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

struct Rgb {
    std::uint8_t r, g, b;
};

inline bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator!=(Rgb a, Rgb b) {
    return !(a == b);
}

// Linear blend of two colours, t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, float t);

struct Box {
    int x, y, w, h;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    const std::vector<Rgb>& pixels() const { return pixels_; }

    // Drawing clips silently at the edges, like a blit in the game.
    void set(int x, int y, Rgb colour);
    void fill(Box box, Rgb colour);
    void line(int x0, int y0, int x1, int y1, Rgb colour);
    void ellipse(int cx, int cy, int rx, int ry, Rgb colour);
    // Copies `from` to (x, y), leaving out every pixel of colour `key`.
    void blit(const Canvas& source, Box from, int x, int y, Rgb key);

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Gives every shape inside `box` a one-pixel border: each `key` pixel of the box that touches a
// non-key pixel of the box (left, right, above or below) takes the colour `ink`.
void outline(Canvas& canvas, Box box, Rgb key, Rgb ink);

// Paints a picture written as rows of characters: each character is looked up in `legend`
// (pairs of character and colour); characters without an entry (such as '.') are left alone.
struct Ink {
    char symbol;
    Rgb colour;
};
void paint(Canvas& canvas, int x, int y, const std::vector<const char*>& rows,
           const std::vector<Ink>& legend);

} // namespace assets
