// Pictures: the screenshots the game saves, the screen the X server shows and the game's own
// image files, decoded with SDL and SDL_image, compared colour by colour and written as PNG
// files for a look at a failure.
#pragma once

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The game draws in 16 bits per pixel: a colour keeps 5 or 6 bits per channel, and SDL builds
// widen them back to 8 bits slightly differently (31 becomes 248 with the classic SDL, 255 with
// sdl12-compat).
constexpr int kColourTolerance = 8;
bool nearColour(const Rgb& a, const Rgb& b, int tolerance = kColourTolerance);

// A picture loaded from a BMP (SDL_LoadBMP) or any format SDL_image reads, or made from pixels.
class Image {
  public:
    Image() = default;
    static Image loadBmp(const std::string& path);
    static Image load(const std::string& path);
    // A picture of width x height pixels from one 0xRRGGBB value per pixel, row by row from the
    // top; an invalid picture when there are not that many.
    static Image fromRgb(int width, int height, const uint32_t* rgb);

    bool valid() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    // Bits per pixel as stored in the file (BMPs keep theirs when loaded).
    int bitsPerPixel() const;
    Rgb at(int x, int y) const;
    // The share of pixels of the top-left width x height area whose colours are near those
    // of `other` at the same place.
    double shareMatching(const Image& other, int width, int height,
                         int tolerance = kColourTolerance) const;
    // Writes the picture as a PNG file; false when it cannot.
    bool savePng(const std::string& path) const;

  private:
    explicit Image(SDL_Surface* surface);
    std::shared_ptr<SDL_Surface> surface_;
};

// Size and colour depth as a BMP file's header declares them, and whether the file is
// complete (its length is the one the header declares).
struct BmpHeader {
    bool complete = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
BmpHeader readBmpHeader(const std::string& path);

} // namespace e2e
