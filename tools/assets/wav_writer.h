// Writes 16-bit mono PCM samples as a plain RIFF/WAVE file with the classic 44-byte header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

constexpr int sampleRate = 22050;

// Throws std::runtime_error if the file cannot be written.
void writeWav(const std::vector<std::int16_t>& samples, const std::string& path);

} // namespace assets
