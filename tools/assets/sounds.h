// The four sound samples of the game, synthesised from noise, tones, filters and envelopes.
// Each returns mono 16-bit samples at `sampleRate` (wav_writer.h).
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

using Samples = std::vector<std::int16_t>;

// A short, sharp rifle crack with a dull thump: heard at nearly every click, so it is kept
// quieter than the explosion.
Samples makeGunshot();
// The whine of a bullet glancing off armour, falling in pitch.
Samples makeRicochet();
// A heavy blast with a long low rumble.
Samples makeExplosion();
// A soldier's short, breathy gasp.
Samples makeGasp();

} // namespace assets
