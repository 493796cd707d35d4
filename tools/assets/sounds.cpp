#include "sounds.h"

#include "random.h"
#include "wav_writer.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float rate = static_cast<float>(sampleRate);
constexpr float fullScale = 32767.0f;
// Loudness of each sample's peak as a share of full scale: the explosion is the loudest sound
// of the game, the gunshot sits well under it because it is heard all the time.
constexpr float explosionPeak = 0.92f;
constexpr float gunshotPeak = 0.62f;
constexpr float ricochetPeak = 0.5f;
constexpr float gaspPeak = 0.55f;
// A few milliseconds of fade at the end so that no sample stops with a click.
constexpr float fadeSeconds = 0.02f;

// Chamberlin state-variable filter: one sample in, low-pass and band-pass out.
class Filter {
  public:
    void tune(float cutoff, float damping) {
        coefficient_ = 2.0f * std::sin(pi * std::min(cutoff, rate / 6.0f) / rate);
        damping_ = damping;
    }
    void run(float input) {
        low_ += coefficient_ * band_;
        const float high = input - low_ - damping_ * band_;
        band_ += coefficient_ * high;
    }
    float low() const { return low_; }
    float band() const { return band_; }

  private:
    float coefficient_ = 0.1f;
    float damping_ = 1.0f;
    float low_ = 0.0f;
    float band_ = 0.0f;
};

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
}

float timeOf(std::size_t index) {
    return static_cast<float>(index) / rate;
}

float decay(float t, float seconds) {
    return std::exp(-t / seconds);
}

// Scales the mix so that its loudest sample reaches `peak`, fades out the tail and rounds to
// 16 bits; the peak stays below full scale, so nothing clips.
Samples finish(std::vector<float> mix, float peak) {
    float loudest = 1e-9f;
    for (const float value : mix) {
        loudest = std::max(loudest, std::fabs(value));
    }
    const float gain = peak * fullScale / loudest;
    const auto fadeLength = static_cast<std::size_t>(fadeSeconds * rate);
    Samples out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const std::size_t left = mix.size() - i;
        const float fade =
            left < fadeLength ? static_cast<float>(left) / static_cast<float>(fadeLength) : 1.0f;
        out[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * fade));
    }
    return out;
}

} // namespace

Samples makeGunshot() {
    Random random(0x5407u);
    std::vector<float> mix = silence(0.32f);
    Filter body;
    body.tune(1800.0f, 0.9f);
    Filter tail;
    tail.tune(420.0f, 1.2f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        const float noise = random.signedUnit();
        body.run(noise);
        tail.run(noise);
        const float crack = noise * decay(t, 0.006f);
        // The muzzle thump drops in pitch as the gas expands.
        phase += 2.0f * pi * (55.0f + 110.0f * decay(t, 0.03f)) / rate;
        const float thump = std::sin(phase) * decay(t, 0.05f);
        mix[i] = 0.9f * crack + 1.6f * body.low() * decay(t, 0.045f) + 0.7f * thump +
                 2.2f * tail.low() * decay(t, 0.11f);
    }
    return finish(mix, gunshotPeak);
}

Samples makeRicochet() {
    Random random(0x71c0u);
    std::vector<float> mix = silence(0.5f);
    Filter hiss;
    float phase = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        // The whine falls from a high ping towards a low hum, with a slight wobble of the
        // tumbling bullet.
        const float pitch = 700.0f + 2600.0f * decay(t, 0.22f);
        const float wobble = 1.0f + 0.03f * std::sin(2.0f * pi * 31.0f * t);
        phase += 2.0f * pi * pitch * wobble / rate;
        hiss.tune(pitch, 0.25f);
        const float noise = random.signedUnit();
        hiss.run(noise);
        const float attack = std::min(1.0f, t / 0.008f);
        const float fall = std::pow(1.0f - t / 0.5f, 1.5f);
        const float impact = noise * decay(t, 0.004f);
        mix[i] = impact + attack * fall * (std::sin(phase) + 0.35f * hiss.band());
    }
    return finish(mix, ricochetPeak);
}

namespace {

// The first crack of the blast: bright noise whose brightness dies away quickly.
float blastLayer(Random& random, Filter& filter, float t) {
    filter.tune(200.0f + 2800.0f * decay(t, 0.12f), 0.8f);
    filter.run(random.signedUnit());
    const float attack = std::min(1.0f, t / 0.004f);
    return attack * filter.low() * decay(t, 0.3f);
}

// Sparse pops of debris and burning fuel in the first second.
float crackleLayer(Random& random, float t, float& pop) {
    if (t < 1.0f && random.unit() < 0.004f) {
        pop = random.signedUnit();
    }
    pop *= 0.9f;
    return pop * decay(t, 0.4f);
}

} // namespace

Samples makeExplosion() {
    Random random(0xb0b5u);
    std::vector<float> mix = silence(1.5f);
    Filter blast;
    Filter rumble;
    rumble.tune(90.0f, 0.7f);
    float brown = 0.0f;
    float subPhase = 0.0f;
    float pop = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        // Brown noise (integrated white noise) gives the rolling low rumble.
        brown = 0.995f * brown + 0.1f * random.signedUnit();
        rumble.run(brown);
        subPhase += 2.0f * pi * (30.0f + 22.0f * decay(t, 0.3f)) / rate;
        const float roll = 0.75f + 0.25f * std::sin(2.0f * pi * 3.0f * t);
        mix[i] = 1.4f * blastLayer(random, blast, t) +
                 2.5f * rumble.low() * roll * decay(t, 0.55f) * std::min(1.0f, t / 0.02f) +
                 0.6f * std::sin(subPhase) * decay(t, 0.35f) + 0.5f * crackleLayer(random, t, pop);
    }
    return finish(mix, explosionPeak);
}

Samples makeGasp() {
    Random random(0x6a59u);
    std::vector<float> mix = silence(0.42f);
    Filter lowFormant;
    Filter highFormant;
    float voicePhase = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        // A sharp intake of breath: the mouth opens (formants rise), then the breath stops.
        const float open = std::min(1.0f, t / 0.12f);
        lowFormant.tune(600.0f + 250.0f * open, 0.18f);
        highFormant.tune(1100.0f + 500.0f * open, 0.2f);
        voicePhase += (170.0f - 40.0f * t / 0.42f) / rate;
        const float voice = 2.0f * (voicePhase - std::floor(voicePhase)) - 1.0f;
        const float source = random.signedUnit() + 0.5f * voice;
        lowFormant.run(source);
        highFormant.run(source);
        const float envelope = std::min(1.0f, t / 0.03f) * decay(t, 0.12f);
        mix[i] = envelope * (lowFormant.band() + 0.6f * highFormant.band());
    }
    return finish(mix, gaspPeak);
}

} // namespace assets
