/*
 * Draws text by testing a small grid cell by cell and filling a scaled square for each set cell.
 * drawText walks the characters and asks glyphPixel, which takes letters from one table and digits
 * from the numeral table through numeralPixel. drawOutlinedText is drawText repeated with small
 * shifts, and textWidth uses the same advance per character, so its result matches the span
 * drawText lays out. The tables are constant, and no call depends on an earlier one.
 */
#include "pixel_font.h"

#include <array>

namespace assets {

namespace {

// A letter as strings, top row first, with '#' for a set pixel. Each string needs glyphWidth
// characters, because drawText asks for columns 0 to 4 and nothing checks the length.
struct Glyph {
    char symbol;
    std::array<const char*, glyphHeight> rows;
};

// clang-format off
const Glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

// Tall narrow numerals with open counters, so that 0, 6, 8 and 9 stay apart at HUD size.
const std::array<std::array<const char*, numeralHeight>, 10> numerals = {{
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"..#.", ".##.", "#.#.", "..#.", "..#.", "..#.", "..#.", "..#.", "####"},
    {".##.", "#..#", "...#", "...#", "..#.", ".#..", "#...", "#...", "####"},
    {"###.", "...#", "...#", "...#", ".##.", "...#", "...#", "...#", "###."},
    {"#..#", "#..#", "#..#", "#..#", "####", "...#", "...#", "...#", "...#"},
    {"####", "#...", "#...", "###.", "...#", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", "...#", ".##."},
}};
// clang-format on

const Glyph* findGlyph(char symbol) {
    for (const Glyph& glyph : glyphs) {
        if (glyph.symbol == symbol) {
            return &glyph;
        }
    }
    // Characters without an entry, the space among them, end here: glyphPixel then reports no
    // pixels and drawText leaves a blank cell of the usual advance.
    return nullptr;
}

// Digits in captions use the numerals, squeezed to the caption height by skipping rows.
bool glyphPixel(char symbol, int x, int y) {
    if (symbol >= '0' && symbol <= '9') {
        // Maps caption rows 0 to 6 onto numeral rows 0, 1, 2, 4, 5, 6 and 8, so the top and bottom
        // stay and rows 3 and 7 drop out. For y = 3 this is 3 * 8 / 6 = 4.
        const int row = y * (numeralHeight - 1) / (glyphHeight - 1);
        // Numerals are one column narrower than letters, so column 4 is answered as blank before
        // numeralPixel indexes the row.
        return x < numeralWidth && numeralPixel(symbol - '0', x, row);
    }
    const Glyph* glyph = findGlyph(symbol);
    return glyph != nullptr && glyph->rows[static_cast<std::size_t>(y)][x] == '#';
}

} // namespace

int textWidth(const std::string& text, int scale) {
    // Without this case the formula below would give -scale for empty text. Three characters at
    // scale 2 give (3 * 6 - 1) * 2 = 34.
    if (text.empty()) {
        return 0;
    }
    return (static_cast<int>(text.size()) * glyphAdvance - 1) * scale;
}

void drawText(Canvas& canvas, int x, int y, const std::string& text, Rgb colour, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int left = x + static_cast<int>(i) * glyphAdvance * scale;
        for (int row = 0; row < glyphHeight; ++row) {
            for (int column = 0; column < glyphWidth; ++column) {
                if (glyphPixel(text[i], column, row)) {
                    canvas.fill({left + column * scale, y + row * scale, scale, scale}, colour);
                }
            }
        }
    }
}

void drawOutlinedText(Canvas& canvas, int x, int y, const std::string& text, Rgb colour, Rgb rim,
                      int scale) {
    // The shifts are one pixel whatever the scale, so the rim reaches one pixel outside the
    // textWidth span on either side. The coloured text has to come last, because these nine passes
    // also paint over its own pixels.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            drawText(canvas, x + dx, y + dy, text, rim, scale);
        }
    }
    drawText(canvas, x, y, text, colour, scale);
}

bool numeralPixel(int digit, int x, int y) {
    return numerals[static_cast<std::size_t>(digit)][static_cast<std::size_t>(y)][x] == '#';
}

} // namespace assets
