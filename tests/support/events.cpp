/*
 * Builds SDL events field by field from a zeroed union and puts them on the queue; the down and up
 * helpers only fix the type for the general builders.
 */
#include "support/events.h"

#include <gtest/gtest.h>

SDL_Event keyEvent(Uint8 type, SDLKey key, int mod) {
    SDL_Event e{};
    e.key.type = type;
    // The state follows from the type, so the two cannot disagree; anything but SDL_KEYDOWN counts
    // as released.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}

SDL_Event keyDown(SDLKey key, int mod) {
    return keyEvent(SDL_KEYDOWN, key, mod);
}

SDL_Event buttonEvent(Uint8 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.button.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event buttonDown(Uint8 button, int x, int y) {
    return buttonEvent(SDL_MOUSEBUTTONDOWN, button, x, y);
}

SDL_Event buttonUp(Uint8 button, int x, int y) {
    return buttonEvent(SDL_MOUSEBUTTONUP, button, x, y);
}

SDL_Event motionEvent(int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// ASSERT_EQ leaves only this function: the calling test runs on with the failure recorded.
void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}
