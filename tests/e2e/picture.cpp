/*
 * Wraps SDL surfaces as pictures whose pixels can be read, compared and saved, and reads BMP
 * headers without SDL. The loaders and fromRgb each hand a new surface to the private constructor,
 * and copies of an Image share it. Pixel reads go through at, which turns any stored depth into
 * 8-bit channels, so shareMatching and savePng work alike on 16-bit screenshots and 32-bit
 * pictures. Loading or comparing wrongly adds a test failure and returns an empty result, so the
 * calling test runs on and has to check valid().
 */
#include "picture.h"
#include "files.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace e2e {

namespace {

// Starts at the last, most significant byte: 0x80 0x02 gives 2, then 2 * 256 + 128 = 640. The
// caller makes sure that offset + size lies within bytes, and size is at most 4. The cast keeps
// bytes from 0x80 up from turning negative and setting the higher bits.
uint32_t littleEndian(const std::string& bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// The tolerance is inclusive and applies to each channel alone, not to their sum: 248 against 255
// differs by 7 and passes with 8.
bool nearColour(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Takes ownership: the surface is freed when the last copy of the Image goes. A null surface makes
// an invalid picture.
Image::Image(SDL_Surface* surface) : surface_(surface, SDL_FreeSurface) {}

Image Image::loadBmp(const std::string& path) {
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (surface == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << SDL_GetError();
        return {};
    }
    return Image(surface);
}

Image Image::load(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << IMG_GetError();
        return {};
    }
    return Image(surface);
}

Image Image::fromRgb(int width, int height, const uint32_t* rgb) {
    // The masks match the 0xRRGGBB layout of the input, so whole rows can be copied unconverted.
    // With no alpha mask the top byte is ignored.
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (surface == nullptr) {
        return {};
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        // Goes row by row because SDL may pad a surface's rows: pitch is in bytes and can exceed
        // width * 4.
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                    rgb + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
    SDL_UnlockSurface(surface);
    return Image(surface);
}

int Image::width() const {
    return surface_ ? surface_->w : 0;
}
int Image::height() const {
    return surface_ ? surface_->h : 0;
}
int Image::bitsPerPixel() const {
    return surface_ ? surface_->format->BitsPerPixel : 0;
}

Rgb Image::at(int x, int y) const {
    // An invalid picture has no pixels at all, so any place in it counts as outside. The result is
    // then black, which a caller could take for a real colour but for the recorded failure.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the picture";
        return {};
    }
    SDL_Surface* s = surface_.get();
    SDL_LockSurface(s);
    const int bytes = s->format->BytesPerPixel;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes;
    Uint32 pixel = 0;
    switch (bytes) {
    case 1:
        pixel = *p;
        break;
    case 2:
        pixel = *reinterpret_cast<const Uint16*>(p);
        break;
    case 3:
        // No integer type has three bytes, so the value is put together in the machine's byte
        // order: on little endian 0x10 0x20 0x30 becomes 0x302010, as the format's masks expect.
        pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                                : p[2] | p[1] << 8 | p[0] << 16;
        break;
    default:
        pixel = *reinterpret_cast<const Uint32*>(p);
        break;
    }
    SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    // Looks palette indexes up and widens 5 and 6 bit channels to 8 bits.
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}

double Image::shareMatching(const Image& other, int width, int height, int tolerance) const {
    // Refusing empty areas also keeps the division at the end from dividing by zero. Invalid
    // pictures are 0x0 and so are refused here too.
    if (width <= 0 || height <= 0 || width > this->width() || height > this->height() ||
        width > other.width() || height > other.height()) {
        ADD_FAILURE() << "cannot compare " << width << "x" << height << " pixels of pictures of "
                      << this->width() << "x" << this->height() << " and " << other.width() << "x"
                      << other.height();
        return 0.0;
    }
    long matching = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            matching += nearColour(at(x, y), other.at(x, y), tolerance) ? 1 : 0;
        }
    }
    // With 3 of 4 pixels near enough this is 0.75.
    return static_cast<double>(matching) / (static_cast<double>(width) * height);
}

bool Image::savePng(const std::string& path) const {
    if (!surface_) {
        return false;
    }
    constexpr int kChannels = 3;
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<size_t>(width()) * static_cast<size_t>(height()) * kChannels);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const Rgb colour = at(x, y);
            // Rows are packed without padding, which the row stride of 0 passed to libpng below
            // relies on.
            rgb.insert(rgb.end(), {static_cast<png_byte>(colour.r), static_cast<png_byte>(colour.g),
                                   static_cast<png_byte>(colour.b)});
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width());
    png.height = static_cast<png_uint_32>(height());
    png.format = PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

BmpHeader readBmpHeader(const std::string& path) {
    // Offsets in BITMAPFILEHEADER and BITMAPINFOHEADER.
    constexpr size_t kFileSize = 2, kWidth = 18, kHeight = 22, kBitCount = 28, kHeaderEnd = 54;
    const std::string bytes = readFile(path);
    BmpHeader header;
    // Checked before any field is read, since littleEndian does not check its offsets. Such a file
    // gives the default header: incomplete, with all sizes 0.
    if (bytes.size() < kHeaderEnd || bytes.compare(0, 2, "BM") != 0) {
        return header;
    }
    // A file cut short after its header still gets its size and depth filled in, but is not
    // complete.
    header.complete = littleEndian(bytes, kFileSize, 4) == bytes.size();
    header.width = static_cast<int32_t>(littleEndian(bytes, kWidth, 4));
    // A BMP stores a negative height when its rows run from the top down.
    header.height = std::abs(static_cast<int32_t>(littleEndian(bytes, kHeight, 4)));
    header.bitsPerPixel = static_cast<int>(littleEndian(bytes, kBitCount, 2));
    return header;
}

} // namespace e2e
