// The PNG file the converter writes: the drawing as 8-bit RGBA, the pixels in the transparent
// colour at alpha 0 (keeping that colour) and every other pixel opaque in its exact colour.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour.h"
#include "picture/raster.h"

std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent);
