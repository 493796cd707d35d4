// The body of the game: each pass drains the input, redraws the whole picture from the
// background up, flips, then runs the timed updates.
#pragma once

#include <SDL.h>

#include <cstdint>

extern uint32_t now;       // this frame's one clock reading
extern uint32_t lastTicks; // the previous frame's reading
extern uint32_t frameMs;   // the frame's duration in milliseconds
extern float dt;           // the same in the game's time unit of 100 ms

void runFrameLoop();
void runFrame();
void dispatchEvent(const SDL_Event& event);
void saveScreenshot();
