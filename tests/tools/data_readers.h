// Reads the generator's files back: PNG pixels through libpng, WAV headers and samples by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Pixel {
    std::uint8_t r, g, b;
    bool isMagenta() const { return r == 255 && g == 0 && b == 255; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

struct Wave {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t format = 0;
    std::vector<std::int16_t> samples; // interleaved if stereo
    double seconds() const {
        return static_cast<double>(samples.size()) / channels / static_cast<double>(sampleRate);
    }
};

// Both throw std::runtime_error on a missing or malformed file.
Image readPng(const std::string& path);
Wave readWav(const std::string& path);
std::vector<char> readBytes(const std::string& path);
