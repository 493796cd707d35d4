// Everything that makes up one round: the enemies, the grenades in flight, the counters and the
// flags, all plain globals changed by the free functions of the gameplay units.
#pragma once

#include <cstdint>
#include <list>

// Light and heavy enemies share the record; which list holds an enemy decides its kind.
struct Enemy {
    int32_t x;    // left edge; negative while still off screen
    int32_t y;    // top edge, fixed while the enemy walks
    int32_t hits; // shots taken, counted for heavy enemies only
};

struct Grenade {
    float x;
    float y;
    float vx;        // pixels per 100 ms
    float vy;        // pixels per 100 ms, positive downward
    int32_t targetY; // the row it lands on: the row that was clicked
};

extern std::list<Enemy> heavyEnemies;
extern std::list<Enemy> lightEnemies;
extern std::list<Grenade> grenadesInFlight;

// The counters wrap around at their width; nothing saturates.
extern uint16_t kills;
extern uint16_t points;
extern uint8_t grenades;

extern uint8_t roundOver; // an enemy reached the breach line

extern uint8_t bonusVisible;
extern uint32_t bonusDeadline;
extern int32_t bonusX;
extern int32_t bonusY;

extern uint8_t lightFrame;
extern uint32_t lightFrameTime;
extern uint8_t heavyFrame;
extern uint32_t heavyFrameTime;

extern uint32_t advanceTime;      // when the enemies last took a step
extern uint32_t roundEndDeadline; // 0 while no round-end sequence runs
extern uint32_t burstTime;        // when the next round-end salvo goes off

// The gunshot always plays here, so that each shot cuts off the one before.
extern const int shotChannel;

inline constexpr uint8_t startGrenades = 3;

// base + rand() scaled into [0, span), in single precision, truncated toward zero.
int randomCoord(int base, int span);
