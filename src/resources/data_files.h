// The six data files the game reads from its data directory: two pictures and four samples. A
// plain header: the game loads them by these names, the data generator writes them, the tests
// look for them, and CMake (cmake/data_files.cmake) reads the quoted names from this file's text
// to pack and install them.
#pragma once

namespace dataFiles {

struct Image {
    const char* name;
    bool colourKey; // magenta is transparent
};

inline constexpr Image playfield{"background.png", false};
inline constexpr Image atlas{"bitmaps.png", true};

inline constexpr const char* shotSample = "singlegunshot.wav";
inline constexpr const char* ricochetSample = "bulletricochet.wav";
inline constexpr const char* explosionSample = "explode.wav";
inline constexpr const char* gaspSample = "gasp.wav";

// All six, in the order the game loads them at start-up.
inline constexpr const char* all[] = {playfield.name, atlas.name,      shotSample,
                                      ricochetSample, explosionSample, gaspSample};

} // namespace dataFiles
