#include "resources/file_checks.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// The speaker layouts in use end at 7.1, and sampling rates between a telephone's and a studio's
// leave room at either end.
constexpr uint32_t maxChannels = 8;
constexpr uint32_t minSampleRate = 1000;
constexpr uint32_t maxSampleRate = 384000;
constexpr uint32_t formatChunkSize = 16;

uint32_t littleEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

bool saneFormat(const unsigned char* format) {
    const uint32_t channels = littleEndian(format + 2, 2);
    const uint32_t sampleRate = littleEndian(format + 4, 4);
    const uint32_t frameBytes = littleEndian(format + 12, 2);
    return channels >= 1 && channels <= maxChannels && sampleRate >= minSampleRate &&
           sampleRate <= maxSampleRate && frameBytes >= 1;
}

} // namespace

bool isSafeSoundFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char riff[12] = {};
    if (!file.read(reinterpret_cast<char*>(riff), sizeof riff) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return true;
    }
    // The chunks in file order; the format chunk comes before the samples.
    unsigned char header[8] = {};
    while (file.read(reinterpret_cast<char*>(header), sizeof header)) {
        const uint32_t size = littleEndian(header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char format[formatChunkSize] = {};
            return size >= formatChunkSize &&
                   file.read(reinterpret_cast<char*>(format), sizeof format) && saneFormat(format);
        }
        // Chunks are padded to an even size.
        file.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
    // No format chunk at all: the mixer refuses such a file by itself.
    return true;
}
