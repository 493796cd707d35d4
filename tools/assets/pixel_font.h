// Two small bitmap fonts drawn in code: a 5x7 capital font for captions and button labels, and
// tall 4x9 numerals that the HUD digits are built from.
#pragma once

#include "canvas.h"

#include <string>

namespace assets {

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;
constexpr int glyphAdvance = glyphWidth + 1;

constexpr int numeralWidth = 4;
constexpr int numeralHeight = 9;

// Width in pixels of `text` in the caption font at `scale`, without the trailing gap.
int textWidth(const std::string& text, int scale);

// Draws `text` (capitals, digits and spaces) with its top-left at (x, y); each font pixel
// becomes a scale x scale block.
void drawText(Canvas& canvas, int x, int y, const std::string& text, Rgb colour, int scale);

// The same text over a one-pixel dark rim on every side, so it reads on any background.
void drawOutlinedText(Canvas& canvas, int x, int y, const std::string& text, Rgb colour, Rgb rim,
                      int scale);

// True where numeral `digit` (0..9) has a pixel at column x, row y of its 4x9 grid.
bool numeralPixel(int digit, int x, int y);

} // namespace assets
