// Where each sprite lies in the atlas "bitmaps.png". The game cuts its sprites from these cells,
// the data generator paints them there, and the tests read them from here; a plain header, so
// that the generator and the tests need no SDL for it. The browser tests read the cells from
// this file's text, one `inline constexpr Cell name{x, y, w, h};` line each.
#pragma once

namespace atlasLayout {

struct Cell {
    int x, y, w, h;
};

// Every cell lies inside the image, whose size this is.
inline constexpr int width = 150;
inline constexpr int height = 204;

inline constexpr Cell quitButton{40, 144, 73, 30};
inline constexpr Cell newGameButton{0, 174, 131, 30};
inline constexpr Cell throwCursor{19, 140, 21, 21};
inline constexpr Cell bonus{106, 100, 14, 9};
inline constexpr Cell crater{0, 140, 19, 15};
inline constexpr Cell grenade{143, 121, 7, 16};
inline constexpr Cell grenadeIcon{120, 100, 9, 21};
inline constexpr Cell remains{106, 120, 8, 9};
inline constexpr Cell bulletMark{102, 120, 4, 9};
inline constexpr Cell wreck{78, 120, 24, 9};
// Animated sprites: frame f lies f widths to the right of frame 0.
inline constexpr Cell lightEnemy{78, 129, 10, 15};
inline constexpr int lightEnemyFrames = 5;
inline constexpr Cell heavyEnemy{0, 120, 34, 20};
inline constexpr int heavyEnemyFrames = 2;
// The digits 0 to 9 side by side, each a tenth of the strip.
inline constexpr Cell digitStrip{0, 100, 100, 20};
inline constexpr int digitCount = 10;
inline constexpr Cell crosshair{129, 100, 21, 21};
inline constexpr Cell gameOver{0, 0, 150, 100};

// The lasting marks go into the background with their top-left corner this far from the point
// they mark.
struct Offset {
    int dx, dy;
};
inline constexpr Offset craterOffset{-6, -5};
inline constexpr Offset wreckOffset{5, 10};
inline constexpr Offset remainsOffset{0, 5};
inline constexpr Offset bulletMarkOffset{-2, -4};

// Frame `frame` of an animated sprite whose frame 0 is `first`.
constexpr Cell frameOf(Cell first, int frame) {
    return {first.x + frame * first.w, first.y, first.w, first.h};
}

// Digit d of the strip.
constexpr Cell digitCell(int digit) {
    const int digitWidth = digitStrip.w / digitCount;
    return {digitStrip.x + digit * digitWidth, digitStrip.y, digitWidth, digitStrip.h};
}

} // namespace atlasLayout
