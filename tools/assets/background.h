// The playfield "background.png": sky and far hills above the horizon, the battlefield on the
// left, the sandbag line at the breach, and the oil works on the right.
#pragma once

#include "canvas.h"
#include "random.h"

#include <array>
#include <cmath>

namespace assets {

Canvas makeBackground();

// The layers, painted in this order by makeBackground.
void paintSky(Canvas& canvas);
void paintRidges(Canvas& canvas);
void paintBattlefield(Canvas& canvas);
void paintYard(Canvas& canvas);
void paintPlant(Canvas& canvas);
void paintSandbags(Canvas& canvas);
void paintCaptions(Canvas& canvas);

// Picks between two neighbouring colours of a ramp by ordered dither; `position` runs from 0
// (first colour) to size - 1 (last colour).
template <std::size_t N>
Rgb rampColour(const std::array<Rgb, N>& ramp, float position, int x, int y) {
    const float clamped = std::fmin(std::fmax(position, 0.0f), static_cast<float>(N - 1));
    const auto low = static_cast<std::size_t>(clamped);
    const float fraction = clamped - static_cast<float>(low);
    const bool up = low + 1 < N && fraction > ditherThreshold(x, y);
    return ramp[up ? low + 1 : low];
}

} // namespace assets
