// Preloaded into the game, this takes the place of SDL_image's loader and throws, so that the
// game's handlers of last resort can be seen at work: BRAKON_TEST_THROW=bad_alloc throws the
// standard allocation failure, anything else a value that is no standard exception.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>

extern "C" SDL_Surface* IMG_Load(const char*) {
    const char* what = std::getenv("BRAKON_TEST_THROW");
    if (what && std::strcmp(what, "bad_alloc") == 0) {
        throw std::bad_alloc();
    }
    throw 42;
}
