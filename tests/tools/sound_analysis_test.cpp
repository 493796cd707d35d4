// The sound figures on signals whose answer is known: pure tones and white noise.
#include "assets/sound_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Samples per second of each signal here. Tones must stay below half of it, 11025 Hz, which the
// highest one, 7000 Hz, does.
constexpr int rate = 22050;

// `amplitude` is a share of full scale and must not exceed 1, or the cast to 16 bits would not
// hold the value. Half a second gives 11025 samples.
std::vector<std::int16_t> tone(double hz, double amplitude, double seconds) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
    }
    return out;
}

TEST(SoundAnalysis, ToneLevelsAndLength) {
    const assets::SoundFigures f = assets::measureSound(tone(440.0, 0.5, 0.5), rate);
    EXPECT_NEAR(f.seconds, 0.5, 1e-4);
    EXPECT_NEAR(f.peak, 0.5, 1e-3);
    // A sine's RMS is its amplitude over the square root of two, here about 0.354; 440 Hz for half
    // a second is 220 whole periods, so no part period skews it.
    EXPECT_NEAR(f.rms, 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(f.loudestRms, 0.5 / std::sqrt(2.0), 1e-2);
}

TEST(SoundAnalysis, ToneEnergyLiesInItsBand) {
    struct Case {
        double hz;
        std::size_t band;
    };
    for (const Case c : {Case{80.0, 0}, Case{500.0, 1}, Case{2500.0, 2}, Case{7000.0, 3}}) {
        const assets::SoundFigures f = assets::measureSound(tone(c.hz, 0.5, 0.5), rate);
        EXPECT_GT(f.bandShare[c.band], 0.98) << c.hz << " Hz";
        double total = 0.0;
        for (const double share : f.bandShare) {
            total += share;
        }
        // The shares must be fractions of one whole, with no energy lost or counted twice.
        EXPECT_NEAR(total, 1.0, 1e-9);
    }
}

TEST(SoundAnalysis, ToneAtAVoicesPitchIsVoicedAndNoiseIsNot) {
    EXPECT_GT(assets::measureSound(tone(250.0, 0.5, 0.3), rate).voicing, 0.95);
    // The fixed seed gives the generator the same sequence on each run, so the limit below cannot
    // fail by chance.
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    std::vector<std::int16_t> noise(rate / 2);
    for (std::int16_t& s : noise) {
        s = static_cast<std::int16_t>(sample(generator));
    }
    EXPECT_LT(assets::measureSound(noise, rate).voicing, 0.2);
    // A low rumble resembles itself for a long while, but has no pitch of a voice.
    EXPECT_LT(assets::measureSound(tone(40.0, 0.5, 0.3), rate).voicing, 0.2);
}

TEST(SoundAnalysis, SilenceAndEmptyInputGiveZeros) {
    const assets::SoundFigures silent =
        assets::measureSound(std::vector<std::int16_t>(1000, 0), rate);
    // Exact comparison is meant: dividing by the zero energy of silence would give NaN, which
    // equals nothing and fails here.
    EXPECT_EQ(silent.peak, 0.0);
    EXPECT_EQ(silent.voicing, 0.0);
    EXPECT_EQ(assets::measureSound({}, rate).seconds, 0.0);
}

} // namespace
