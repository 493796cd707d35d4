// A picture of the game as a player would see it, made from the same art: on the left a fight
// in progress, on the right a lost round with burning plant and the game-over panel.
#pragma once

#include "canvas.h"

namespace assets {

Canvas makePreview(const Canvas& background, const Canvas& atlas);

} // namespace assets
