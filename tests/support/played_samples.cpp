#include "support/played_samples.h"

#include <dlfcn.h>

namespace {

// Samples are started on the game's one thread only, so the list needs no lock.
std::vector<SampleStart> starts;

} // namespace

void forgetSampleStarts() {
    starts.clear();
}

const std::vector<SampleStart>& sampleStarts() {
    return starts;
}

extern "C" int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    using Play = int(int, Mix_Chunk*, int, int);
    static auto* real = reinterpret_cast<Play*>(dlsym(RTLD_NEXT, "Mix_PlayChannelTimed"));
    const int playedOn = real(channel, chunk, loops, ticks);
    starts.push_back({channel, chunk, loops, ticks, playedOn});
    return playedOn;
}
