// The colours of the game's art. Everything is drawn from these ramps so that the playfield,
// the sprites and the marks stamped into the playfield look like one picture.
#pragma once

#include "canvas.h"

#include <array>

namespace assets::palette {

// Transparent in the atlas: the game blits sprites with this colour keyed out.
constexpr Rgb key{255, 0, 255};
// The dark line around every sprite, a warm near-black that reads on sky and on dirt.
constexpr Rgb ink{30, 22, 18};

// Sky from the zenith down to the hazy horizon.
constexpr std::array<Rgb, 5> sky{
    {{62, 92, 138}, {84, 118, 160}, {112, 146, 180}, {150, 172, 190}, {192, 194, 180}}};
// Clouds from their sunlit crowns down to the undersides, which take on the blue of the sky.
constexpr std::array<Rgb, 4> cloudRamp{
    {{236, 236, 226}, {214, 216, 206}, {178, 188, 194}, {146, 164, 184}}};
// Far ridges fade into the haze; the near hills are darker and greener.
constexpr Rgb ridgeFar{136, 148, 160};
constexpr Rgb ridgeMid{112, 122, 118};
constexpr Rgb hillNear{94, 100, 74};
constexpr Rgb hillNearShade{80, 86, 62};

// The battlefield: dry earth with olive grass, lighter towards the horizon.
constexpr std::array<Rgb, 4> dirt{{{92, 78, 50}, {112, 96, 62}, {132, 116, 76}, {150, 136, 94}}};
constexpr Rgb grass{96, 104, 48};
constexpr Rgb grassLight{122, 128, 60};
constexpr Rgb stone{146, 140, 124};
constexpr Rgb stoneShade{98, 92, 80};
constexpr Rgb scorch{58, 46, 32};
constexpr Rgb pit{40, 30, 22};

// The oil works yard and its plant.
constexpr std::array<Rgb, 3> concrete{{{128, 124, 114}, {144, 140, 128}, {160, 156, 142}}};
constexpr Rgb steel{118, 124, 126};
constexpr Rgb steelLight{160, 166, 164};
constexpr Rgb steelDark{78, 82, 86};
constexpr Rgb tank{178, 172, 152};
constexpr Rgb tankLight{208, 202, 182};
constexpr Rgb tankShade{136, 130, 114};
constexpr Rgb rust{140, 76, 40};
constexpr Rgb rustDark{96, 52, 30};
constexpr Rgb brick{150, 92, 64};
constexpr Rgb brickShade{112, 68, 48};
constexpr Rgb roof{86, 90, 96};
constexpr Rgb window{222, 196, 110};
constexpr Rgb warning{214, 170, 40};
constexpr Rgb oil{34, 28, 24};

// Sandbags of the defensive line.
constexpr Rgb burlap{180, 154, 104};
constexpr Rgb burlapLight{204, 182, 130};
constexpr Rgb burlapShade{136, 112, 72};

// Enemy soldiers and vehicles wear slate grey-blue, which stands out against the olive earth.
// The soldiers' cloth is lighter and bluer than any ground, so that each small figure reads
// as a pale shape inside its dark outline, and their webbing belts and helmet crowns catch the
// light.
constexpr Rgb uniform{122, 138, 172};
constexpr Rgb uniformLight{168, 184, 212};
constexpr Rgb uniformShade{80, 90, 124};
constexpr Rgb helmetCrown{196, 208, 226};
constexpr Rgb webbing{222, 208, 160};
constexpr Rgb skin{236, 184, 138};
constexpr Rgb boot{52, 40, 32};
constexpr Rgb gunMetal{56, 56, 60};
constexpr Rgb armour{108, 118, 128};
constexpr Rgb armourLight{146, 156, 164};
constexpr Rgb armourShade{74, 82, 94};
constexpr Rgb tread{48, 48, 52};
constexpr Rgb treadLight{90, 90, 92};

// The player's equipment: olive drab grenades and crates, brass digits.
constexpr Rgb olive{92, 104, 56};
constexpr Rgb oliveLight{128, 140, 76};
constexpr Rgb oliveShade{62, 72, 38};
constexpr Rgb wood{156, 112, 64};
constexpr Rgb woodShade{116, 80, 44};
constexpr Rgb brass{252, 214, 92};
constexpr Rgb brassShade{212, 150, 50};
constexpr Rgb paper{236, 226, 196};
constexpr Rgb blood{124, 20, 18};
constexpr Rgb bloodDark{80, 14, 14};
constexpr Rgb aimRed{232, 52, 36};
constexpr Rgb aimWhite{246, 244, 236};
constexpr Rgb throwOrange{250, 160, 30};

// The game-over panel's face, so the title and buttons are drawn to sit on it.
constexpr Rgb panelFace{200, 180, 140};

} // namespace assets::palette
