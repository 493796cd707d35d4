// The sprite atlas "bitmaps.png" and the small helpers that draw from it and test points against
// sprites.
#pragma once

#include "sprites/atlas_layout.h"

#include <SDL.h>

#include <cstdint>

// The atlas's cells as the game's rectangles. Sizes are read from here wherever the game needs
// them (hit boxes, icon pitch, digit width, centring), so another layout changes them
// consistently.
constexpr SDL_Rect atlasRect(atlasLayout::Cell cell) {
    return SDL_Rect{static_cast<Sint16>(cell.x), static_cast<Sint16>(cell.y),
                    static_cast<Uint16>(cell.w), static_cast<Uint16>(cell.h)};
}

inline constexpr SDL_Rect quitButtonRect = atlasRect(atlasLayout::quitButton);
inline constexpr SDL_Rect newGameButtonRect = atlasRect(atlasLayout::newGameButton);
inline constexpr SDL_Rect throwCursorRect = atlasRect(atlasLayout::throwCursor);
inline constexpr SDL_Rect bonusRect = atlasRect(atlasLayout::bonus);
inline constexpr SDL_Rect craterRect = atlasRect(atlasLayout::crater);
inline constexpr SDL_Rect grenadeRect = atlasRect(atlasLayout::grenade);
inline constexpr SDL_Rect grenadeIconRect = atlasRect(atlasLayout::grenadeIcon);
inline constexpr SDL_Rect remainsRect = atlasRect(atlasLayout::remains);
inline constexpr SDL_Rect bulletMarkRect = atlasRect(atlasLayout::bulletMark);
inline constexpr SDL_Rect wreckRect = atlasRect(atlasLayout::wreck);
inline constexpr SDL_Rect lightEnemyRect = atlasRect(atlasLayout::lightEnemy);
inline constexpr SDL_Rect heavyEnemyRect = atlasRect(atlasLayout::heavyEnemy);
inline constexpr SDL_Rect digitStripRect = atlasRect(atlasLayout::digitStrip);
inline constexpr SDL_Rect crosshairRect = atlasRect(atlasLayout::crosshair);
inline constexpr SDL_Rect gameOverRect = atlasRect(atlasLayout::gameOver);

inline constexpr int lightEnemyFrames = atlasLayout::lightEnemyFrames;
inline constexpr int heavyEnemyFrames = atlasLayout::heavyEnemyFrames;

// The window, 640x480 at 16 bits per pixel, that every frame is drawn onto; SDL_Quit releases it.
extern SDL_Surface* screen;

SDL_Rect makeRect(int x, int y, int w, int h);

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
// The game-over buttons' boxes include their right and bottom edges instead.
bool pointInRect(int px, int py, const SDL_Rect& r);
