// SDL's millisecond clock, held still on request. The frame loop reads the clock once a frame and
// moves everything by the time since the last reading: with the clock held at that reading a
// frame lasts exactly 0 ms, so nothing moves, nothing animates and no timed rule fires, however
// slow the machine. This test program takes SDL_GetTicks over; released, it is SDL's own.
#pragma once

#include <cstdint>

// From now on SDL_GetTicks reports `ticks`.
void holdClock(uint32_t ticks);

// SDL_GetTicks reports SDL's clock again.
void releaseClock();

// Holds the clock for as long as it lives.
class ClockHeldAt {
  public:
    explicit ClockHeldAt(uint32_t ticks) { holdClock(ticks); }
    ~ClockHeldAt() { releaseClock(); }
    ClockHeldAt(const ClockHeldAt&) = delete;
    ClockHeldAt& operator=(const ClockHeldAt&) = delete;
};
