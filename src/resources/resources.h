// The six data files: two pictures and four samples, loaded once at start-up and
// released at exit.
#pragma once

#include "resources/data_files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

extern SDL_Surface* background;  // the playfield; lasting marks are stamped into it
extern SDL_Surface* spriteSheet; // every sprite, digit and cursor; magenta is transparent

extern Mix_Chunk* shotSound;
extern Mix_Chunk* ricochetSound;
extern Mix_Chunk* explodeSound;
extern Mix_Chunk* gaspSound;

// Both loaders try the data directory first and then the bare name in the current directory. A
// failure writes one line to standard error and throws std::runtime_error.
SDL_Surface* loadImage(const std::string& name, bool colourKey);
Mix_Chunk* loadSound(const std::string& name);
// One of the game's pictures, with its colour key or without.
SDL_Surface* loadImage(const dataFiles::Image& image);

// The six files in their start-up order; what loaded before a failure stays loaded.
void loadResources();

// Replaces the background with a fresh copy of the playfield picture, which wipes every mark
// stamped into it. A failed load throws and leaves the handle empty.
void reloadBackground();

// Frees the pictures, then the samples; handles that were never set are skipped.
void freeResources();
