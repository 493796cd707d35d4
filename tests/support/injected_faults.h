// Faults that no ordinary file or machine produces on demand, injected into this test program by
// taking over the library functions that would report them: a stream whose reads fail, as on a
// failing disk, an image conversion that fails, as when memory runs out, and data files that
// SDL cannot open although they are there.
#pragma once

#include <string>
#include <vector>

// From now on, streams opened on this file (by fopen or fdopen, under any of its names) open and
// seek as usual, but every read fails and sets the stream's error indicator.
void failReadsOf(const std::string& path);

// Streams opened from now on read as usual.
void readAllFiles();

// From now on SDL_DisplayFormat fails, with this as SDL's error text.
void failConversions(const std::string& reason);

// SDL_DisplayFormat converts as usual again.
void convertAll();

// From now on SDL cannot open a file of any of these names, in whatever directory: to the mixer
// and the image loader it is missing.
void hideFiles(const std::vector<std::string>& names);

// SDL opens every file again.
void showAllFiles();
