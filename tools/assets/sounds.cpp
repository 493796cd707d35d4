#include "sounds.h"

#include "portable_maths.h"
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
// The gunshot's echo from the hills behind the field.
constexpr float echoDelay = 0.07f;
// How hard the gunshot drives its soft clipping.
constexpr float gunshotDrive = 2.0f;

// Chamberlin state-variable filter: one sample in, low-pass and band-pass out.
class Filter {
  public:
    void tune(float cutoff, float damping) {
        coefficient_ = 2.0f * sine(pi * std::min(cutoff, rate / 6.0f) / rate);
        damping_ = damping;
    }
    void run(float input) {
        low_ += coefficient_ * band_;
        high_ = input - low_ - damping_ * band_;
        band_ += coefficient_ * high_;
    }
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

  private:
    float coefficient_ = 0.1f;
    float damping_ = 1.0f;
    float low_ = 0.0f;
    float band_ = 0.0f;
    float high_ = 0.0f;
};

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
}

float timeOf(std::size_t index) {
    return static_cast<float>(index) / rate;
}

float decay(float t, float seconds) {
    return exponential(-t / seconds);
}

// The largest magnitude in the mix, never zero, so that it can divide.
float loudestOf(const std::vector<float>& mix) {
    float loudest = 1e-9f;
    for (const float value : mix) {
        loudest = std::max(loudest, std::fabs(value));
    }
    return loudest;
}

// Scales the mix so that its loudest sample reaches `peak`, fades out the tail and rounds to
// 16 bits; the peak stays below full scale, so nothing clips.
Samples finish(std::vector<float> mix, float peak) {
    const float loudest = loudestOf(mix);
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

// Soft clipping, as a microphone overdriven by the shot: the loudest instants are rounded off,
// so the crack keeps its edge but carries more energy under the same peak.
std::vector<float> saturate(std::vector<float> mix, float drive) {
    const float loudest = loudestOf(mix);
    for (float& value : mix) {
        value = hyperbolicTangent(drive * value / loudest);
    }
    return mix;
}

} // namespace

Samples makeGunshot() {
    Random random(0x5407u);
    std::vector<float> mix = silence(0.32f);
    Filter crackFilter;
    crackFilter.tune(2400.0f, 1.1f);
    Filter body;
    body.tune(650.0f, 0.6f);
    Filter tail;
    tail.tune(1700.0f, 0.9f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        const float noise = random.signedUnit();
        crackFilter.run(noise);
        body.run(noise);
        tail.run(noise);
        // The supersonic crack: a few milliseconds of bright noise, all that a small speaker
        // needs to hear a rifle. It comes back once, softer, from the hills.
        const float echo = t > echoDelay ? 0.3f * decay(t - echoDelay, 0.012f) : 0.0f;
        const float crack =
            (crackFilter.band() + 0.2f * crackFilter.high()) * (decay(t, 0.007f) + echo);
        // The report of the muzzle, a short mid-range bark, then a thump that drops in pitch as
        // the gas expands.
        phase += 2.0f * pi * (70.0f + 90.0f * decay(t, 0.02f)) / rate;
        const float thump = sine(phase) * decay(t, 0.035f);
        mix[i] = 1.3f * crack + 1.6f * body.band() * decay(t, 0.03f) + 0.35f * thump +
                 0.5f * tail.band() * decay(t, 0.09f);
    }
    return finish(saturate(mix, gunshotDrive), gunshotPeak);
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
        const float wobble = 1.0f + 0.03f * sine(2.0f * pi * 31.0f * t);
        phase += 2.0f * pi * pitch * wobble / rate;
        hiss.tune(pitch, 0.25f);
        const float noise = random.signedUnit();
        hiss.run(noise);
        const float attack = std::min(1.0f, t / 0.008f);
        const float falling = 1.0f - t / 0.5f;
        const float fall = falling * std::sqrt(falling);
        const float impact = noise * decay(t, 0.004f);
        mix[i] = impact + attack * fall * (sine(phase) + 0.35f * hiss.band());
    }
    return finish(mix, ricochetPeak);
}

namespace {

// The first crack of the blast: bright noise whose brightness dies away quickly.
float blastLayer(Random& random, Filter& filter, float t) {
    filter.tune(500.0f + 5500.0f * decay(t, 0.08f), 0.7f);
    filter.run(random.signedUnit());
    const float attack = std::min(1.0f, t / 0.003f);
    return attack * filter.low() * decay(t, 0.2f);
}

// The roar of the fireball in the mid range, where small speakers still play: band-limited
// noise that swells and rolls as it dies down.
float roarLayer(Random& random, Filter& filter, float t) {
    filter.tune(320.0f + 380.0f * decay(t, 0.35f), 0.8f);
    filter.run(random.signedUnit());
    const float roll = 0.7f + 0.3f * sine(2.0f * pi * 4.0f * t + 1.0f);
    return std::min(1.0f, t / 0.015f) * filter.band() * roll * decay(t, 0.4f);
}

// Sparse bright pops of debris and burning fuel in the first second.
float crackleLayer(Random& random, Filter& filter, float t, float& pop) {
    if (t < 1.1f && random.unit() < 0.006f) {
        pop = random.signedUnit();
    }
    pop *= 0.85f;
    filter.run(pop);
    return filter.band() * decay(t, 0.45f);
}

} // namespace

Samples makeExplosion() {
    Random random(0xb0b5u);
    std::vector<float> mix = silence(1.5f);
    Filter blast;
    Filter roar;
    Filter crackle;
    crackle.tune(2200.0f, 0.5f);
    Filter rumble;
    rumble.tune(110.0f, 0.7f);
    float brown = 0.0f;
    float subPhase = 0.0f;
    float pop = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        // Brown noise (integrated white noise) gives the rolling low rumble that big speakers
        // add underneath.
        brown = 0.995f * brown + 0.1f * random.signedUnit();
        rumble.run(brown);
        subPhase += 2.0f * pi * (38.0f + 22.0f * decay(t, 0.3f)) / rate;
        const float roll = 0.75f + 0.25f * sine(2.0f * pi * 3.0f * t);
        mix[i] = 1.2f * blastLayer(random, blast, t) + 4.5f * roarLayer(random, roar, t) +
                 0.8f * rumble.low() * roll * decay(t, 0.5f) * std::min(1.0f, t / 0.02f) +
                 0.25f * sine(subPhase) * decay(t, 0.3f) +
                 1.2f * crackleLayer(random, crackle, t, pop);
    }
    return finish(mix, explosionPeak);
}

namespace {

// The cry's pitch: it jumps up with the hit, then sinks as the breath runs out.
float cryPitch(float t) {
    const float rise = std::min(1.0f, t / 0.04f);
    return 290.0f + 80.0f * rise - 150.0f * std::max(0.0f, t - 0.04f) / 0.38f;
}

} // namespace

Samples makeGasp() {
    Random random(0x6a59u);
    std::vector<float> mix = silence(0.42f);
    Filter glottis;
    glottis.tune(2400.0f, 1.0f);
    Filter first;
    Filter second;
    Filter third;
    third.tune(2700.0f, 0.12f);
    float voicePhase = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float t = timeOf(i);
        // A short "ah!" cried out: a voice through the formants of an open mouth, with the
        // breath of the gasp around its start.
        const float open = std::min(1.0f, t / 0.06f);
        first.tune(620.0f + 220.0f * open, 0.16f);
        second.tune(1100.0f + 150.0f * open, 0.13f);
        const float wobble = 1.0f + 0.015f * sine(2.0f * pi * 7.0f * t);
        voicePhase += cryPitch(t) * wobble / rate;
        glottis.run(2.0f * (voicePhase - std::floor(voicePhase)) - 1.0f);
        const float breath = random.signedUnit() * (0.25f + 0.6f * decay(t, 0.03f));
        const float source = glottis.low() + breath;
        first.run(source);
        second.run(source);
        third.run(source);
        const float held = t < 0.15f ? 1.0f : decay(t - 0.15f, 0.08f);
        const float envelope = std::min(1.0f, t / 0.012f) * held;
        mix[i] = envelope * (first.band() + 0.7f * second.band() + 0.35f * third.band());
    }
    return finish(mix, gaspPeak);
}

} // namespace assets
