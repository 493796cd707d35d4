/*
 * Builds the whole WAV image in memory, then writes it to disk in one call. The helpers append to
 * one byte vector, so the order of the calls is the file's layout: RIFF header, fmt chunk, data
 * chunk. Sizes come from the sample count beforehand, so no field is patched later.
 */
#include "wav_writer.h"

#include <fstream>
#include <stdexcept>

namespace assets {

namespace {

constexpr std::uint16_t pcmFormat = 1;
constexpr std::uint16_t channels = 1;
constexpr std::uint16_t bitsPerSample = 16;
constexpr std::uint32_t fmtChunkSize = 16;
// "WAVE" 4, fmt tag and size 8, fmt body 16, data tag and size 8.
constexpr std::uint32_t headerBytesAfterRiffSize = 36;

// WAV fields are little-endian whatever the machine.
void put16(std::vector<char>& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::vector<char>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<char>& out, const char* tag) {
    // Copies exactly four characters, without the terminator, so a tag must have at least four.
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

void writeWav(const std::vector<std::int16_t>& samples, const std::string& path) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const std::uint16_t blockAlign = channels * bitsPerSample / 8;
    std::vector<char> out;
    putTag(out, "RIFF");
    put32(out, headerBytesAfterRiffSize + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, fmtChunkSize);
    put16(out, pcmFormat);
    put16(out, channels);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bitsPerSample);
    putTag(out, "data");
    put32(out, dataBytes);
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xfffe, stored as fe ff.
        put16(out, static_cast<std::uint16_t>(sample));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace assets
