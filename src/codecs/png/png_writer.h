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

// The PNG of the picture, enlarged `scale` times each way: each pixel a scale × scale block of
// its colour and alpha. Throws std::invalid_argument when `scale` is below 1.
std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent,
                                           int scale = 1);
