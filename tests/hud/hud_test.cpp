// The counters, grenade icons and cursor, read back from the screen's pixels.
#include "support/surfaces.h"

#include "hud/hud.h"
#include "resources/resources.h"
#include "scores/score_file.h"
#include "sprites/atlas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Digit d of the atlas: ten cells of 10x20 from (0, 100).
SDL_Rect digitCell(int d) {
    return makeRect(10 * d, 100, 10, 20);
}

// The nine characters of a field whose top-left corner is (x, y): the first digit sits one cell
// to the right of x, and anything but a digit leaves its cell empty.
void addNumber(std::vector<Placement>& picture, int x, int y, const std::string& shown) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(shown[i]))) {
            picture.push_back({digitCell(shown[i] - '0'), x + 10 * int(i + 1), y});
        }
    }
}

class HudTest : public testing::Test {
  protected:
    void SetUp() override {
        // As during play: SDL's own pointer, drawn into the screen without a window manager,
        // would cover the pixels under test.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 16, 96, 200));
        before = snapshot(screen);
        bestKills = 0;
        bestPoints = 0;
        moveMouse(320, 200);
    }

    static void moveMouse(int x, int y) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        flushEvents();
    }

    SurfacePtr before;
};

struct NumberCase {
    int32_t value;
    const char* shown;
};

constexpr NumberCase numberCases[] = {
    {0, "000000000"},  {7, "000000007"},         {65535, "000065535"},
    {-5, "-00000005"}, {123456789, "123456789"}, {-42, "-00000042"},
};

TEST_F(HudTest, NumbersShowNineDigitsFromOneCellRightOfTheField) {
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(std::to_string(c.value));
        SDL_BlitSurface(before.get(), nullptr, screen, nullptr);
        drawNumber(490, 40, c.value);
        std::vector<Placement> picture;
        addNumber(picture, 490, 40, c.shown);
        EXPECT_TRUE(showsPicture(screen, before.get(), picture));
        // The field's own first cell and the cell after the ninth digit stay empty.
        EXPECT_TRUE(showsPicture(screen, before.get(), {}, makeRect(490, 40, 10, 20)));
        EXPECT_TRUE(showsPicture(screen, before.get(), {}, makeRect(590, 40, 10, 20)));
    }
}

struct HudCase {
    const char* name;
    uint16_t kills, points, bestKills, bestPoints;
    uint8_t grenades;
    int mouseX, mouseY;
    std::vector<int> iconXs;
};

// The whole HUD in its drawing order: numbers, icons from x 610 leftwards, cursor on top.
TEST_F(HudTest, DrawsCountersIconsAndCursorInOrder) {
    std::vector<int> manyIcons;
    for (int i = 0; i < 60; ++i) {
        manyIcons.push_back(610 - 12 * i); // beyond the left edge the blit clips them
    }
    const HudCase cases[] = {
        {"no grenades", 0, 0, 0, 0, 0, 320, 200, {}},
        {"one grenade", 12, 1200, 13, 900, 1, 320, 200, {610}},
        {"three grenades, cursor over an icon", 7, 65535, 12, 1200, 3, 614, 460, {610, 598, 586}},
        {"sixty grenades", 100, 1000, 100, 1000, 60, 320, 200, manyIcons},
    };
    for (const HudCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_BlitSurface(before.get(), nullptr, screen, nullptr);
        bestKills = c.bestKills;
        bestPoints = c.bestPoints;
        moveMouse(c.mouseX, c.mouseY);
        drawHud(c.kills, c.points, c.grenades);

        std::vector<Placement> picture;
        const auto shown = [](int value) {
            char text[10];
            std::snprintf(text, sizeof text, "%09d", value);
            return std::string(text);
        };
        addNumber(picture, 490, 40, shown(c.kills));
        addNumber(picture, 490, 100, shown(c.points));
        addNumber(picture, 20, 40, shown(c.bestKills));
        addNumber(picture, 20, 100, shown(c.bestPoints));
        for (int x : c.iconXs) {
            picture.push_back({grenadeIconRect, x, 450});
        }
        // None of the mouse positions is in the throw zone.
        picture.push_back({crosshairRect, c.mouseX - 10, c.mouseY - 10});
        EXPECT_TRUE(showsPicture(screen, before.get(), picture));
    }
}

struct CursorCase {
    int x, y;
    uint8_t grenades;
    bool throwCursor;
};

constexpr CursorCase cursorCases[] = {
    {100, 250, 3, false}, // the horizon row is not ground
    {61, 251, 3, true},
    {61, 251, 0, false}, // nothing to throw
    {60, 300, 3, false}, // the left strip takes no grenades
    {366, 380, 1, true},
    {367, 380, 1, false},
    {430, 450, 1, true},
    {431, 450, 1, false},
    {438, 460, 1, true},
    {439, 460, 1, false},
    {200, 400, 0, false},
    // Partly off the screen: the blit clips the sprite.
    {0, 0, 3, false},
    {639, 479, 3, false},
    {70, 479, 3, true},
};

TEST_F(HudTest, CursorShowsWhereAGrenadeCanBeThrown) {
    ASSERT_TRUE(spritesDiffer(crosshairRect, throwCursorRect))
        << "the two cursors look alike, so the test cannot tell them apart";
    for (const CursorCase& c : cursorCases) {
        SCOPED_TRACE("mouse at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + "), " +
                     std::to_string(c.grenades) + " grenades");
        SDL_BlitSurface(before.get(), nullptr, screen, nullptr);
        moveMouse(c.x, c.y);
        drawCursor(c.grenades);
        const SDL_Rect sprite = c.throwCursor ? throwCursorRect : crosshairRect;
        EXPECT_TRUE(showsPicture(screen, before.get(), {{sprite, c.x - 10, c.y - 10}}));
    }
}

} // namespace
