// What the loaders look at before they hand a data file to SDL, which cannot survive every
// file: a FIFO or a device would block it or never end, and the classic SDL 1.2 crashes on a WAV
// header with impossible numbers in it.
#pragma once

#include <string>

// Whether the sample file can be given to the mixer. A RIFF WAVE file passes only if its format
// chunk is whole and declares 1 to 8 channels, 1000 to 384000 samples a second and a frame of at
// least one byte; the classic SDL's converters run out of room, divide by zero or loop beyond
// that. Any other file passes: the mixer knows what it reads.
bool isSafeSoundFile(const std::string& path);
