/*
 * Composes two full playfield scenes from the background and the atlas and sets them side by side.
 * makePreview stamps shared marks into a field, builds the fight from it, then hands the same
 * field to lostScene, which damages it further. Within a scene the drawing order is the stacking
 * order: ground first, then enemies, then the counters, and last the cursors or the panel.
 * Positions and random seeds are fixed in the code, so the same inputs lead through the same
 * steps.
 */
#include "preview.h"

#include "atlas.h"
#include "palette.h"
#include "playfield.h"
#include "random.h"

#include <cmath>
#include <cstdio>

namespace assets {

namespace {

namespace p = palette;
namespace pf = playfield;

// Drawing as the game does: sprites with their top-left at the position, magenta left out.
void sprite(Canvas& target, const Canvas& atlas, Box from, int x, int y) {
    target.blit(atlas, from, x, y, p::key);
}

// A counter as the game draws it: zero-padded digits, the first one digit width right of the
// corner.
void number(Canvas& target, const Canvas& atlas, hudLayout::Corner corner, int value) {
    // The extra character holds the terminator. With nine digits, 42 becomes "000000042" and its
    // 4, at index 7, lands eight digit widths right of the corner. The value must not be negative
    // or longer than the counter: a minus sign is no digit, and snprintf cuts off what does not
    // fit.
    char digits[hudLayout::counterDigits + 1];
    std::snprintf(digits, sizeof digits, "%0*i", hudLayout::counterDigits, value);
    for (int i = 0; i < hudLayout::counterDigits; ++i) {
        const Box digit = atlas::digit(digits[i] - '0');
        sprite(target, atlas, digit, corner.x + (i + 1) * digit.w, corner.y);
    }
}

void hud(Canvas& target, const Canvas& atlas, int kills, int points, int grenades) {
    number(target, atlas, hudLayout::killsCounter, kills);
    number(target, atlas, hudLayout::pointsCounter, points);
    // The best scores are sample values, chosen above the 42 and 57 kills and the 630 and 1020
    // points that the two scenes pass in.
    number(target, atlas, hudLayout::bestKillsCounter, 217);
    number(target, atlas, hudLayout::bestPointsCounter, 4310);
    const int pitch = atlas::grenadeIcon.w + hudLayout::grenadeIconGap;
    // Icons run leftwards from the first one, and a count of zero draws none.
    for (int i = 0; i < grenades; ++i) {
        sprite(target, atlas, atlas::grenadeIcon, hudLayout::firstGrenadeIcon.x - i * pitch,
               hudLayout::firstGrenadeIcon.y);
    }
}

// The cursors have their hot spot at the aimed point.
void cursor(Canvas& target, const Canvas& atlas, Box from, int x, int y) {
    sprite(target, atlas, from, x - hudLayout::cursorHotSpot, y - hudLayout::cursorHotSpot);
}

// Marks are stamped with the same offsets as in the game.
void stamp(Canvas& field, const Canvas& atlas, Box from, atlasLayout::Offset offset, int x, int y) {
    sprite(field, atlas, from, x + offset.dx, y + offset.dy);
}

void stampMarks(Canvas& field, const Canvas& atlas) {
    stamp(field, atlas, atlas::crater, atlasLayout::craterOffset, 150, 380);
    stamp(field, atlas, atlas::crater, atlasLayout::craterOffset, 232, 335);
    stamp(field, atlas, atlas::wreck, atlasLayout::wreckOffset, 120, 400);
    stamp(field, atlas, atlas::remains, atlasLayout::remainsOffset, 205, 352);
    stamp(field, atlas, atlas::remains, atlasLayout::remainsOffset, 90, 318);
    // The first element spells out std::pair so that the braced ones after it take the same type.
    for (const auto& [x, y] : {std::pair{180, 300}, {186, 306}, {60, 440}, {270, 420}}) {
        stamp(field, atlas, atlas::bulletMark, atlasLayout::bulletMarkOffset, x, y);
    }
}

void fightScene(Canvas& scene, const Canvas& atlas) {
    // Each row holds x, y and the frame index.
    const int lightRows[][3] = {{40, 312, 0},  {120, 336, 1}, {250, 318, 2},
                                {190, 372, 3}, {300, 400, 4}, {70, 424, 2}};
    for (const auto& enemy : lightRows) {
        sprite(scene, atlas, atlas::lightEnemyFrame(enemy[2]), enemy[0], enemy[1]);
    }
    sprite(scene, atlas, atlas::heavyEnemyFrame(0), 20, 352);
    sprite(scene, atlas, atlas::heavyEnemyFrame(1), 230, 420);
    sprite(scene, atlas, atlas::bonus, 150, 350);
    sprite(scene, atlas, atlas::grenade, 262, 330);
    hud(scene, atlas, 42, 630, 3);
    cursor(scene, atlas, atlas::throwCursor, 170, 400);
    cursor(scene, atlas, atlas::crosshair, 330, 160);
}

// A rough stand-in for the game's oil fountains, to judge where the plumes meet the plant.
void plume(Canvas& scene, int x0, int y0, Random& random) {
    for (int i = 0; i < 250; ++i) {
        // The angle runs from 1.2 to 1.94 radians, centred on straight up (about 1.57), so the
        // plume leans equally to both sides.
        const float angle = 1.2f + 0.74f * random.unit();
        const float speed = 40.0f + 7.0f * random.unit();
        const float t = 10.0f * random.unit();
        const float x = static_cast<float>(x0) + std::cos(angle) * speed * t * 0.5f;
        // Rise minus fall, with y growing downwards. At speed 40 straight up, a drop peaks about
        // 82 pixels above the source near t = 4.1 and is back after about 8.2; fmin holds later
        // ones at the source's height instead of letting them sink below it.
        const float y =
            std::fmin(static_cast<float>(y0),
                      static_cast<float>(y0) - std::sin(angle) * speed * t + 4.9f * t * t);
        const Rgb colour = mix({95, 74, 40}, {0, 0, 0}, t / 10.0f);
        scene.fill({static_cast<int>(x), static_cast<int>(y), 2, 2}, colour);
    }
}

void centred(Canvas& scene, const Canvas& atlas, Box from, int y) {
    // When the remainder is odd, the spare pixel falls on the right: a width of 101 gives x = 269.
    sprite(scene, atlas, from, (pf::width - from.w) / 2, y);
}

void gameOverPanel(Canvas& scene, const Canvas& atlas) {
    // The layers are painted in array order, each centred, so a later one covers the middle of
    // those before it. The title and buttons must follow them.
    for (const hudLayout::PanelLayer& layer : hudLayout::panelLayers) {
        scene.fill({(pf::width - layer.w) / 2, (pf::height - layer.h) / 2, layer.w, layer.h},
                   {layer.r, layer.g, layer.b});
    }
    centred(scene, atlas, atlas::gameOver, hudLayout::gameOverTitleY);
    centred(scene, atlas, atlas::newGameButton, hudLayout::newGameButtonY);
    centred(scene, atlas, atlas::quitButton, hudLayout::quitButtonY);
}

// Changes field as well as scene: the new craters and wrecks go into field first and are then
// carried over.
void lostScene(Canvas& scene, Canvas& field, const Canvas& atlas) {
    // One generator serves the salvos and both plumes in turn, so an added or removed draw shifts
    // everything after it.
    Random random(0xe4du);
    for (int salvo = 0; salvo < 10; ++salvo) {
        for (int i = 0; i < 3; ++i) {
            const int x = ::playfield::worksX + random.between(0, ::playfield::worksSpanX - 1);
            const int y = ::playfield::worksY + random.between(0, ::playfield::worksSpanY - 1);
            // Of the three hits in a salvo only i = 1 leaves a crater, which makes 10 craters and
            // 20 wrecks in all.
            if (i % 2 == 1) {
                stamp(field, atlas, atlas::crater, atlasLayout::craterOffset, x, y);
            } else {
                stamp(field, atlas, atlas::wreck, atlasLayout::wreckOffset, x, y);
            }
        }
    }
    // Has to come before the sprites, as it would paint the ground over them.
    scene.blit(field, {0, 0, pf::width, pf::height}, 0, 0, p::key);
    // The first enemy stands with its left edge on the breach line; the next two are 30 and 50
    // pixels left of it.
    sprite(scene, atlas, atlas::lightEnemyFrame(1), pf::breachX(330), 330);
    sprite(scene, atlas, atlas::lightEnemyFrame(3), pf::breachX(410) - 30, 410);
    sprite(scene, atlas, atlas::heavyEnemyFrame(0), pf::breachX(380) - 50, 380);
    plume(scene, pf::wellX, pf::wellY, random);
    plume(scene, pf::stackX, pf::stackY, random);
    hud(scene, atlas, 57, 1020, 0);
    gameOverPanel(scene, atlas);
}

} // namespace

Canvas makePreview(const Canvas& background, const Canvas& atlas) {
    // Ink shows through wherever a scene holds the key colour, since the blits below leave such
    // pixels out.
    Canvas preview(2 * pf::width, pf::height, p::ink);
    Canvas field = background;
    stampMarks(field, atlas);
    Canvas fight = field;
    fightScene(fight, atlas);
    // The fight must be in the preview, or at least drawn from field, before lostScene adds the
    // damage of the lost round to field.
    preview.blit(fight, {0, 0, pf::width, pf::height}, 0, 0, p::key);
    Canvas lost = field;
    lostScene(lost, field, atlas);
    preview.blit(lost, {0, 0, pf::width, pf::height}, pf::width, 0, p::key);
    return preview;
}

} // namespace assets
