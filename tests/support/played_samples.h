// Every sample the game starts, as the game asked for it. The game plays its samples with
// Mix_PlayChannel, which SDL_mixer spells Mix_PlayChannelTimed underneath; this test program takes
// that function over, notes each start and hands it on to the mixer, which plays it as usual.
#pragma once

#include <SDL_mixer.h>

#include <vector>

struct SampleStart {
    int channel;       // the channel asked for; -1 lets the mixer take a free one
    Mix_Chunk* sample; // which sample
    int loops;         // repetitions after the first play: 0 plays it once
    int ticks;         // a time limit in milliseconds; -1 for none
    int playedOn;      // the channel the mixer put it on, -1 if it refused
};

// Forgets the starts noted so far.
void forgetSampleStarts();

// The starts since the last forgetSampleStarts(), oldest first.
const std::vector<SampleStart>& sampleStarts();
