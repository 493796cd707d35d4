// What the game needs from the machine it runs on, and nothing else: its standard streams,
// requests to quit (from signals and from the window), the display going away, the end of each
// frame, and the files it reads and keeps its best results in (host/score_storage.h). The desktop
// answers in src/host/desktop, a browser page in src/host/browser; the rest of the game calls these
// without knowing which one it runs on.
#pragma once

#include <SDL.h>

#include "host/score_storage.h"

#include <atomic>
#include <cstdint>
#include <string>

// --- Before anything else, first thing in main ---------------------------------------------

// Each of the standard descriptors 0, 1 and 2 that is closed is opened on /dev/null, so that
// nothing the game or a library opens later (the X connection, a score file) can take its
// number and receive the game's messages. The messages then go nowhere; the game plays on.
void claimStandardDescriptors();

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

// --- The display -----------------------------------------------------------------------------

// Called as soon as SDL's video is up. Should the display go away under the game (the X server
// stopped, the session ended), `endGame` runs and the process ends at once with the status it
// returns: no more of SDL may run then, as every release would talk to the lost server.
void watchDisplayConnection(int (*endGame)());

// The picture a desktop shows for the game's window (in a dock, a task bar, a window switcher).
// Called after SDL_Init and before the video mode is set, when SDL creates the window.
void setWindowIcon();

// Whether the video driver SDL chose shows the player anything. SDL falls back, when it finds no
// display, on drivers that draw into memory only; a player who did not ask for one of those would
// be left with an invisible game.
bool videoDriverShowsGame();

// --- Frames and waiting ----------------------------------------------------------------------

// The end of one frame. A desktop window runs flat out; a browser page gets control back so that
// it can show the frame and deliver input.
void endFrame();

// Waits for the next event. Returns false, with no event, once the game is asked to quit while
// it waits.
bool waitForEvent(SDL_Event& event);
