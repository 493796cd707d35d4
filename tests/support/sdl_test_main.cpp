/*
 * Brings up video, the mixer and the game's resources once around the whole test run, then takes
 * them down in reverse order and returns GoogleTest's status.
 */
#include "support/sdl_test_main.h"

#include "resources/resources.h"
#include "sprites/atlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

void flushEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Discovery only lists the tests: it needs no window.
    for (int i = 1; i < argc; ++i) {
        // Searching back from position 0 can match only at the start of the argument.
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0) {
            return RUN_ALL_TESTS();
        }
    }
    // The final 0 keeps a driver already chosen in the environment. Both must be set before SDL
    // opens the devices.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    screen = SDL_SetVideoMode(640, 480, 16, SDL_DOUBLEBUF);
    if (!screen || Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) != 0) {
        std::fprintf(stderr, "video or audio: %s\n", SDL_GetError());
        return 1;
    }
    loadResources();
    const int status = RUN_ALL_TESTS();
    freeResources();
    Mix_CloseAudio();
    SDL_Quit();
    return status;
}
