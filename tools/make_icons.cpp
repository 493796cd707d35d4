// Draws the game's application icons from its own sprite atlas: the armoured vehicle, scaled up
// with nearest-neighbour sampling (so the pixel art stays crisp) and centred on a transparent
// square.
//
//   make_icons ATLAS.png SIZE OUTPUT.png [SIZE OUTPUT.png ...]
//
// Writes one RGBA PNG of SIZE x SIZE pixels per pair. The atlas's magenta (255, 0, 255) is its
// transparent colour and becomes fully transparent in the icons.
#include "sprites/atlas_layout.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Frame 0 of the armoured vehicle in the atlas.
constexpr int spriteX = atlasLayout::heavyEnemy.x;
constexpr int spriteY = atlasLayout::heavyEnemy.y;
constexpr int spriteW = atlasLayout::heavyEnemy.w;
constexpr int spriteH = atlasLayout::heavyEnemy.h;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top to bottom

    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        std::cerr << "make_icons: cannot read " << path << ": " << png.message << std::endl;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::cerr << "make_icons: cannot decode " << path << ": " << png.message << std::endl;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        std::cerr << "make_icons: cannot write " << path << ": " << png.message << std::endl;
        return false;
    }
    return true;
}

// The sprite scaled so that its longer side fills the square, centred; everything else clear.
Image makeIcon(const Image& atlas, int size) {
    Image icon;
    icon.width = size;
    icon.height = size;
    icon.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);

    const int longer = std::max(spriteW, spriteH);
    const int scaledW = std::max(1, (spriteW * size + longer / 2) / longer);
    const int scaledH = std::max(1, (spriteH * size + longer / 2) / longer);
    const int left = (size - scaledW) / 2;
    const int top = (size - scaledH) / 2;
    for (int y = 0; y < scaledH; ++y) {
        const int sourceY = spriteY + y * spriteH / scaledH;
        for (int x = 0; x < scaledW; ++x) {
            const int sourceX = spriteX + x * spriteW / scaledW;
            const std::uint8_t* source = atlas.at(sourceX, sourceY);
            std::uint8_t* target = icon.at(left + x, top + y);
            const bool transparent = source[0] == 255 && source[1] == 0 && source[2] == 255;
            if (transparent) {
                continue; // stays (0, 0, 0, 0)
            }
            std::copy(source, source + 4, target);
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::cerr << "Usage: make_icons ATLAS.png SIZE OUTPUT.png [SIZE OUTPUT.png ...]"
                  << std::endl;
        return 1;
    }
    Image atlas;
    if (!readPng(argv[1], atlas)) {
        return 1;
    }
    if (atlas.width < spriteX + spriteW || atlas.height < spriteY + spriteH) {
        std::cerr << "make_icons: " << argv[1] << " is " << atlas.width << "x" << atlas.height
                  << ", too small to hold the armoured vehicle" << std::endl;
        return 1;
    }
    for (int i = 2; i < argc; i += 2) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 16 || size > 1024) {
            std::cerr << "make_icons: bad icon size \"" << argv[i] << '"' << std::endl;
            return 1;
        }
        if (!writePng(argv[i + 1], makeIcon(atlas, static_cast<int>(size)))) {
            return 1;
        }
    }
    return 0;
}
