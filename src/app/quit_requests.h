// The player's wish to quit must get through whatever else arrives: a closed terminal, a reader
// of the output that went away, or a flood of input that fills SDL's small event queue.
#pragma once

#ifdef __EMSCRIPTEN__
// A browser page has no signals, and its SDL keeps every event.
inline void prepareForQuitRequests() {}
inline void watchQuitEvents() {}
#else
// A hang-up ends the game like a termination request, a closed output stream never stops it,
// and a flood of clicks never holds a quit back for long. Called before SDL comes up.
void prepareForQuitRequests();
// Every quit (Escape, window close, a termination request) is seen as SDL receives it, before
// a full queue can drop it, and mouse motion, which the game reads as mouse state, never
// queues. Called once SDL is up.
void watchQuitEvents();
#endif
