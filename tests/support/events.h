// SDL events as the event queue delivers them, built for tests to push or hand over.
#pragma once

#include <SDL.h>

SDL_Event keyEvent(Uint8 type, SDLKey key, int mod = KMOD_NONE);
SDL_Event keyDown(SDLKey key, int mod = KMOD_NONE);

// x and y go into the event's unsigned 16-bit fields as they are, so -1 arrives as 65535.
SDL_Event buttonEvent(Uint8 type, Uint8 button, int x, int y);
SDL_Event buttonDown(Uint8 button, int x, int y);
SDL_Event buttonUp(Uint8 button, int x, int y);

SDL_Event motionEvent(int x, int y);

// What closing the window sends.
SDL_Event quitEvent();

// Puts the event on SDL's queue; a full queue fails the test.
void push(SDL_Event event);
