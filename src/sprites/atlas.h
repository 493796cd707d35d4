// The sprite atlas "bitmaps.png" and the small helpers that draw from it and test points against
// sprites.
#pragma once

#include <SDL.h>

#include <cstdint>

// Where each sprite sits in the atlas. Sizes are read from here wherever the game needs them
// (hit boxes, icon pitch, digit width, centring), so another atlas changes them consistently.
inline constexpr SDL_Rect quitButtonRect{40, 144, 73, 30};
inline constexpr SDL_Rect newGameButtonRect{0, 174, 131, 30};
inline constexpr SDL_Rect throwCursorRect{19, 140, 21, 21};
inline constexpr SDL_Rect bonusRect{106, 100, 14, 9};
inline constexpr SDL_Rect craterRect{0, 140, 19, 15};
inline constexpr SDL_Rect grenadeRect{143, 121, 7, 16};
inline constexpr SDL_Rect grenadeIconRect{120, 100, 9, 21};
inline constexpr SDL_Rect remainsRect{106, 120, 8, 9};
inline constexpr SDL_Rect bulletMarkRect{102, 120, 4, 9};
inline constexpr SDL_Rect wreckRect{78, 120, 24, 9};
inline constexpr SDL_Rect lightEnemyRect{78, 129, 10, 15}; // frame 0 of 5
inline constexpr SDL_Rect heavyEnemyRect{0, 120, 34, 20};  // frame 0 of 2
inline constexpr SDL_Rect digitStripRect{0, 100, 100, 20}; // the digits 0 to 9 side by side
inline constexpr SDL_Rect crosshairRect{129, 100, 21, 21};
inline constexpr SDL_Rect gameOverRect{0, 0, 150, 100};

inline constexpr int lightEnemyFrames = 5;
inline constexpr int heavyEnemyFrames = 2;

SDL_Rect makeRect(int x, int y, int w, int h);
SDL_Color makeColor(uint8_t r, uint8_t g, uint8_t b);

// Frame f of an animation strip lies f widths to the right of frame 0.
SDL_Rect frameRect(const SDL_Rect& first, int frame);
// Digit d of the strip; the strip holds ten digits of equal width.
SDL_Rect digitRect(int digit);

// Blits a sprite from the atlas with its top-left corner at (x, y) and returns the rectangle
// actually drawn, as SDL writes it back after clipping.
SDL_Rect drawSprite(SDL_Surface* target, const SDL_Rect& sprite, int x, int y);

// Lasting marks, drawn into the background at fixed offsets from the given point.
void stampCrater(int x, int y);
void stampWreck(int x, int y);
void stampRemains(int x, int y);
void stampBulletMark(int x, int y);

// A shot hits a sprite whose box includes its left and top edges.
bool pointInBox(int32_t x, int32_t y, int px, int py, int w, int h);
// A blast reaches everything whose top-left corner lies within 50 pixels.
bool withinBlast(int32_t x, int32_t y, int px, int py);
// The game-over buttons' boxes include their right and bottom edges instead.
bool pointInRect(int px, int py, const SDL_Rect& r);
