// Figures that say how a sample will sound on a given speaker: how long and how loud it is, and
// where its energy lies. Laptop and phone speakers give almost nothing below 200 Hz, so a sound
// that lives down there is heard only as its faint upper edge.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assets {

// Upper edges of the bands, in Hz: below 200, 200 to 1000, 1000 to 4000, above 4000.
constexpr std::array<double, 3> bandEdges{200.0, 1000.0, 4000.0};
constexpr std::size_t bandCount = bandEdges.size() + 1;

struct SoundFigures {
    double seconds = 0.0;
    // Shares of full scale (32767).
    double peak = 0.0;
    double rms = 0.0;
    // The RMS of the loudest 50 ms: how loud the sound strikes the ear, where the RMS of the
    // whole sample is thinned by its quiet tail.
    double loudestRms = 0.0;
    // The share of the sample's energy in each band; they add up to 1.
    std::array<double, bandCount> bandShare{};
    // How strongly the sound repeats at a pitch between 100 and 600 Hz, from 0 (noise, breath)
    // to 1 (a steady voiced tone), averaged over its loud parts.
    double voicing = 0.0;
};

SoundFigures measureSound(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace assets
