/*
 * Cuts sprites out of the shared sheet by rectangle and blits them, with two hit tests alongside.
 * The lasting marks pass through one helper that shifts the point and draws into the background
 * instead of the screen.
 */
#include "sprites/atlas.h"

#include "resources/resources.h"

SDL_Surface* screen = nullptr;

SDL_Rect makeRect(int x, int y, int w, int h) {
    return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
}

SDL_Rect frameRect(const SDL_Rect& first, int frame) {
    // The frame number is not checked: heavy enemy frame 1 starts at x = 0 + 34.
    return makeRect(first.x + frame * first.w, first.y, first.w, first.h);
}

SDL_Rect digitRect(int digit) {
    const int width = digitStripRect.w / atlasLayout::digitCount;
    return makeRect(digitStripRect.x + digit * width, digitStripRect.y, width, digitStripRect.h);
}

SDL_Rect drawSprite(SDL_Surface* target, const SDL_Rect& sprite, int x, int y) {
    SDL_Rect source = sprite;
    // The blit ignores this zero size and overwrites it with the clipped one.
    SDL_Rect destination = makeRect(x, y, 0, 0);
    SDL_BlitSurface(spriteSheet, &source, target, &destination);
    return destination;
}

namespace {

void stamp(const SDL_Rect& sprite, atlasLayout::Offset offset, int x, int y) {
    drawSprite(background, sprite, x + offset.dx, y + offset.dy);
}

} // namespace

void stampCrater(int x, int y) {
    stamp(craterRect, atlasLayout::craterOffset, x, y);
}

void stampWreck(int x, int y) {
    stamp(wreckRect, atlasLayout::wreckOffset, x, y);
}

void stampRemains(int x, int y) {
    stamp(remainsRect, atlasLayout::remainsOffset, x, y);
}

void stampBulletMark(int x, int y) {
    stamp(bulletMarkRect, atlasLayout::bulletMarkOffset, x, y);
}

bool pointInBox(int32_t x, int32_t y, int px, int py, int w, int h) {
    // At x = 100 and w = 10, px hits from 100 to 109.
    return x <= px && px < x + w && y <= py && py < y + h;
}

bool pointInRect(int px, int py, const SDL_Rect& r) {
    // With r.x = 40 and r.w = 73, px hits from 41 to 113.
    return r.x < px && px <= r.x + r.w && r.y < py && py <= r.y + r.h;
}
