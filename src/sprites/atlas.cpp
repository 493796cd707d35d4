#include "sprites/atlas.h"

#include "resources/resources.h"

namespace {

constexpr int blastRadius = 50;

} // namespace

SDL_Rect makeRect(int x, int y, int w, int h) {
    return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
}

SDL_Color makeColor(uint8_t r, uint8_t g, uint8_t b) {
    return SDL_Color{r, g, b, 0};
}

SDL_Rect frameRect(const SDL_Rect& first, int frame) {
    return makeRect(first.x + frame * first.w, first.y, first.w, first.h);
}

SDL_Rect digitRect(int digit) {
    const int width = digitStripRect.w / atlasLayout::digitCount;
    return makeRect(digitStripRect.x + digit * width, digitStripRect.y, width, digitStripRect.h);
}

SDL_Rect drawSprite(SDL_Surface* target, const SDL_Rect& sprite, int x, int y) {
    SDL_Rect source = sprite;
    SDL_Rect destination = makeRect(x, y, 0, 0);
    SDL_BlitSurface(spriteSheet, &source, target, &destination);
    return destination;
}

void stampCrater(int x, int y) {
    drawSprite(background, craterRect, x - 6, y - 5);
}

void stampWreck(int x, int y) {
    drawSprite(background, wreckRect, x + 5, y + 10);
}

void stampRemains(int x, int y) {
    drawSprite(background, remainsRect, x, y + 5);
}

void stampBulletMark(int x, int y) {
    drawSprite(background, bulletMarkRect, x - 2, y - 4);
}

bool pointInBox(int32_t x, int32_t y, int px, int py, int w, int h) {
    return x <= px && px < x + w && y <= py && py < y + h;
}

bool withinBlast(int32_t x, int32_t y, int px, int py) {
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    return dx * dx + dy * dy <= blastRadius * blastRadius;
}

bool pointInRect(int px, int py, const SDL_Rect& r) {
    return r.x < px && px <= r.x + r.w && r.y < py && py <= r.y + r.h;
}
