// What the game asks of its process: standard streams it may write to, requests to quit (from
// signals and from the window) and the display going away under it. The desktop answers in
// src/host/desktop, a browser page in src/host/browser.
#pragma once

#include "host/keeper/descriptors.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

// --- Quit requests ---------------------------------------------------------------------------

// The game runs while this is set. Escape, closing the window, the quit button and the signals
// that ask a program to end clear it; nothing sets it again. Cleared from signal handlers and
// from SDL's event filter, so it is atomic.
extern std::atomic<uint8_t> running;

// Whether the event asks to end the game: Escape pressed, or the window closed.
bool isQuitRequest(const SDL_Event& event);

// Called before SDL starts, so that SDL never installs handlers of its own in their place: every
// signal that asks a program to end (termination, interrupt, hang-up unless ignored from the
// start, quit, the two user signals) clears `running`, and the game ends through its save.
void prepareForQuitRequests();

// Called once SDL is up: every quit request is seen as SDL receives it, before a full event
// queue could drop it, and mouse motion, which the game reads as mouse state, never queues.
void watchQuitEvents();

// --- The display going away ------------------------------------------------------------------

// Called as soon as SDL's video is up. Should the display go away under the game (the X server
// stopped, the session ended), `endGame` runs and the process ends at once with the status it
// returns: no more of SDL may run then, as every release would talk to the lost server.
void watchDisplayConnection(int (*endGame)());
