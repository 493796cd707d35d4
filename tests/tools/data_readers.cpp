/*
 * Loads files into memory for the data tests: raw bytes, PNG pictures as RGB pixels and WAV sounds
 * as 16-bit samples. Files that cannot be opened or have the wrong form raise an exception, which
 * fails the test that asked for them.
 */
#include "data_readers.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Image readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw std::runtime_error("cannot read " + path);
    }
    // Set between the two read calls, this makes libpng convert whatever the file holds to 8-bit
    // red, green, blue. The row stride of 0 below means rows packed without gaps.
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        throw std::runtime_error("cannot decode " + path);
    }
    return image;
}

namespace {

// Builds the number from its last byte down: 0x22 0x56 gives 0x56, then 0x5622, which is 22050.
// The unsigned cast keeps bytes from 0x80 up from sign-extending over the others.
std::uint32_t little(const std::vector<char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value =
            (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

} // namespace

Wave readWav(const std::string& path) {
    const std::vector<char> bytes = readBytes(path);
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" ||
        std::string(bytes.data() + 8, 8) != "WAVEfmt ") {
        throw std::runtime_error(path + " is not a RIFF/WAVE file");
    }
    Wave wave;
    wave.format = static_cast<std::uint16_t>(little(bytes, 20, 2));
    wave.channels = static_cast<std::uint16_t>(little(bytes, 22, 2));
    wave.sampleRate = little(bytes, 24, 4);
    wave.bitsPerSample = static_cast<std::uint16_t>(little(bytes, 34, 2));
    // The format chunk's own length locates the data chunk: 16 puts its name at 36, its length at
    // 40 and the first sample at 44.
    const std::size_t dataAt = 20 + little(bytes, 16, 4);
    if (std::string(bytes.data() + dataAt, 4) != "data" ||
        dataAt + 8 + little(bytes, dataAt + 4, 4) != bytes.size()) {
        throw std::runtime_error(path + " has no data chunk that ends the file");
    }
    // Samples are taken as 16 bits whatever bitsPerSample says, so callers have to check that
    // field. Stereo channels stay interleaved, and an odd last byte is dropped.
    for (std::size_t at = dataAt + 8; at + 1 < bytes.size(); at += 2) {
        wave.samples.push_back(static_cast<std::int16_t>(little(bytes, at, 2)));
    }
    return wave;
}
