/*
 * Owns the global picture and sample handles from loading to release. Each load checks the file
 * before a library decodes it, tries the data directory and then the bare name, and throws if both
 * fail. The video mode must be set before pictures load, because they are converted to the
 * display's format, and the mixer must be open before samples load.
 */
#include "resources/resources.h"

#include "host/files.h"
#include "resources/data_dir.h"
#include "resources/data_files.h"
#include "resources/file_checks.h"

#include <SDL_image.h>

#include <iostream>
#include <stdexcept>

// Null means not loaded, which lets freeResources run after a partial load.
SDL_Surface* background = nullptr;
SDL_Surface* spriteSheet = nullptr;

Mix_Chunk* shotSound = nullptr;
Mix_Chunk* ricochetSound = nullptr;
Mix_Chunk* explodeSound = nullptr;
Mix_Chunk* gaspSound = nullptr;

namespace {

const char* const loadFailure = "Unable to load resources";

// The atlas marks its transparent pixels with pure magenta.
constexpr Uint8 keyRed = 255, keyGreen = 0, keyBlue = 255;

SDL_Surface* loadImageFile(const std::string& path) {
    return isRegularFile(path) ? IMG_Load(path.c_str()) : nullptr;
}

Mix_Chunk* loadSoundFile(const std::string& path) {
    // The order of the tests matters: isSafeSoundFile opens the path itself, so a FIFO has to be
    // turned away before it.
    return isRegularFile(path) && isSafeSoundFile(path) ? Mix_LoadWAV(path.c_str()) : nullptr;
}

} // namespace

SDL_Surface* loadImage(const std::string& name, bool colourKey) {
    const std::string path = dataDir + name;
    SDL_Surface* surface = loadImageFile(path);
    if (!surface) {
        surface = loadImageFile(name);
    }
    if (!surface) {
        std::cerr << "Unable to load image " << path << " or " << name << std::endl;
        throw std::runtime_error(loadFailure);
    }
    if (colourKey) {
        // The key must be a pixel value in this surface's own format, so it is set before the
        // conversion.
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(surface->format, keyRed, keyGreen, keyBlue));
    }
    // The display format makes every later blit a plain copy; the colour key carries over.
    SDL_Surface* converted = SDL_DisplayFormat(surface);
    // The conversion made a separate surface, so the loaded one is released before the result is
    // checked, and a failure does not leak it.
    SDL_FreeSurface(surface);
    if (!converted) {
        std::cerr << "Unable to convert image: " << SDL_GetError() << std::endl;
        throw std::runtime_error(loadFailure);
    }
    return converted;
}

Mix_Chunk* loadSound(const std::string& name) {
    const std::string path = dataDir + name;
    Mix_Chunk* chunk = loadSoundFile(path);
    if (!chunk) {
        chunk = loadSoundFile(name);
    }
    if (!chunk) {
        std::cerr << "Unable to load sound " << path << " or " << name << std::endl;
        throw std::runtime_error(loadFailure);
    }
    return chunk;
}

SDL_Surface* loadImage(const dataFiles::Image& image) {
    return loadImage(image.name, image.colourKey);
}

void loadResources() {
    background = loadImage(dataFiles::playfield);
    spriteSheet = loadImage(dataFiles::atlas);
    shotSound = loadSound(dataFiles::shotSample);
    ricochetSound = loadSound(dataFiles::ricochetSample);
    explodeSound = loadSound(dataFiles::explosionSample);
    gaspSound = loadSound(dataFiles::gaspSample);
}

void reloadBackground() {
    // Any copy of the old pointer held elsewhere dangles from here on.
    SDL_FreeSurface(background);
    // Cleared first: if the reload throws, the exit handler must not free the old one again.
    background = nullptr;
    background = loadImage(dataFiles::playfield);
}

void freeResources() {
    SDL_FreeSurface(background);
    SDL_FreeSurface(spriteSheet);
    background = spriteSheet = nullptr;
    // Going through the handles' addresses lets the loop null the globals themselves, so a second
    // call frees nothing twice; both free functions accept null.
    for (Mix_Chunk** chunk : {&shotSound, &ricochetSound, &explodeSound, &gaspSound}) {
        Mix_FreeChunk(*chunk);
        *chunk = nullptr;
    }
}
