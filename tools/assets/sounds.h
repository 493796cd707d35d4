// The four sound samples of the game, synthesised from noise, tones, filters and envelopes.
// Each returns mono 16-bit samples at `sampleRate` (wav_writer.h).
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

using Samples = std::vector<std::int16_t>;

// A short, sharp rifle crack over a muzzle bark and a thump, with an echo: heard at nearly every
// click, so it is kept quieter than the explosion.
Samples makeGunshot();
// The whine of a bullet glancing off armour, falling in pitch.
Samples makeRicochet();
// A heavy blast: a bright crack, a roar in the mid range that small speakers play, and a long
// low rumble beneath for those that reach down.
Samples makeExplosion();
// A soldier's short cry as he is hit, voiced and pitched so that it carries over the shots.
Samples makeGasp();

} // namespace assets
