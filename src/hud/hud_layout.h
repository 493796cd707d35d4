// Where the counters, the grenade icons, the cursor's hot spot and the game-over panel sit on
// the screen. A plain header: the game draws there, the data generator captions the counters
// and composes its preview from it, and the tests read it. The browser tests read the counters'
// corners from this file's text, one `inline constexpr Corner name{x, y};` line each.
#pragma once

namespace hudLayout {

struct Corner {
    int x, y;
};

// Each counter's corner lies one digit width before its first digit.
inline constexpr Corner killsCounter{490, 40};
inline constexpr Corner pointsCounter{490, 100};
inline constexpr Corner bestKillsCounter{20, 40};
inline constexpr Corner bestPointsCounter{20, 100};
inline constexpr int counterDigits = 9;

// The grenade icons grow leftwards from the first one, this far apart.
inline constexpr Corner firstGrenadeIcon{610, 450};
inline constexpr int grenadeIconGap = 3;

// Both cursor sprites have their hot spot this far in from the top-left corner.
inline constexpr int cursorHotSpot = 10;

// The game-over panel, centred on the screen: a beige face with a dark brown and an
// orange-brown edge, outermost layer first.
struct PanelLayer {
    int w, h;
    unsigned char r, g, b;
};
inline constexpr PanelLayer panelLayers[] = {
    {200, 300, 136, 71, 1},
    {198, 298, 174, 110, 0},
    {196, 296, 200, 180, 140},
};
// The title and the two buttons, each centred on the screen's width, have their tops here.
inline constexpr int gameOverTitleY = 110;
inline constexpr int newGameButtonY = 300;
inline constexpr int quitButtonY = 335;

} // namespace hudLayout
