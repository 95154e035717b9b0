// The PNG file the converter writes: the drawing as 8-bit RGBA, the pixels in the transparent
// colour at alpha 0 (keeping that colour) and every other pixel opaque in its exact colour. The
// editor's Copy offers the same picture.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour.h"
#include "picture/raster.h"

// The picture's pixels as 8-bit RGBA by that rule: four bytes a pixel, red first, rows top
// first.
std::vector<std::uint8_t> PictureRgba(const Raster& picture, Colour transparent);

std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent);
