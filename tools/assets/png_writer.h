// Writes a canvas as an 8-bit RGB PNG with fixed settings and no time stamp, so the same
// picture always gives the same bytes.
#pragma once

#include "canvas.h"

#include <string>

namespace assets {

// Throws std::runtime_error if the file cannot be written.
void writePng(const Canvas& canvas, const std::string& path);

} // namespace assets
