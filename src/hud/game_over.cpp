/*
 * Shows the end-of-game panel and blocks until the player decides. The result is recorded first,
 * then the panel is painted straight onto the screen surface and flipped once, since nothing in
 * the event loop redraws it. The rectangles returned while drawing the buttons are kept as the
 * areas tested against mouse releases, so the clickable spots follow what was drawn.
 */
#include "hud/game_over.h"

#include "host/frames.h"
#include "host/process.h"
#include "host/score_storage.h"
#include "hud/hud_layout.h"
#include "resources/resources.h"
#include "scores/best_results.h"
#include "sprites/atlas.h"

#include <SDL.h>

namespace {

// Each layer is painted over the previous one, so the array's order matters: 200x300, then
// 198x298, then 196x296 leaves two edges one pixel wide around the face.
void drawPanel() {
    for (const hudLayout::PanelLayer& layer : hudLayout::panelLayers) {
        SDL_Rect rect =
            makeRect((screen->w - layer.w) / 2, (screen->h - layer.h) / 2, layer.w, layer.h);
        SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, layer.r, layer.g, layer.b));
    }
}

// Centred on the screen's width; returns the rectangle drawn, which doubles as a click box.
SDL_Rect drawCentred(const SDL_Rect& sprite, int y) {
    return drawSprite(screen, sprite, (screen->w - sprite.w) / 2, y);
}

} // namespace

GameOverChoice showGameOver(uint16_t kills, uint16_t points) {
    // Each call also appends to unsavedGames, so a finished game must pass through here only once.
    updateBestResults(kills, points);
    bestResultsChanged();
    drawPanel();
    drawCentred(gameOverRect, hudLayout::gameOverTitleY);
    const SDL_Rect newGameBox = drawCentred(newGameButtonRect, hudLayout::newGameButtonY);
    const SDL_Rect quitBox = drawCentred(quitButtonRect, hudLayout::quitButtonY);
    SDL_Flip(screen);
    SDL_ShowCursor(SDL_ENABLE);

    // A button acts when the mouse button is released over it, whichever button it is.
    SDL_Event event{};
    while (running.load() && waitForEvent(event)) {
        if (event.type == SDL_MOUSEBUTTONUP) {
            // SDL 1.2 reports button positions as unsigned 16-bit values; the cast turns 65535
            // back into -1, which lies left of both boxes.
            const int px = static_cast<Sint16>(event.button.x);
            const int py = static_cast<Sint16>(event.button.y);
            if (pointInRect(px, py, newGameBox)) {
                return GameOverChoice::newGame;
            }
            if (pointInRect(px, py, quitBox)) {
                return GameOverChoice::quit;
            }
        } else if (isQuitRequest(event)) {
            return GameOverChoice::quit;
        }
    }
    // Reached when running is already false or waitForEvent returns false; either way the answer
    // is to quit.
    return GameOverChoice::quit;
}
