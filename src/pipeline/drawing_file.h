// The drawing as the bytes of a picture file, for the converter's outputs and Copy's PNG.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour.h"
#include "picture/raster.h"
#include "pipeline/picture_format.h"

// The drawing's cells, one pixel each, as a file in `format`: the icon Save writes for them (its
// preview the cells themselves), an uncompressed 24-bit bitmap, or an 8-bit RGBA PNG whose
// pixels in `transparent` have alpha 0. A bitmap or a PNG is enlarged `scale` times, each cell a
// scale × scale block. Throws std::invalid_argument for a scale below 1, or above 1 for an icon.
std::vector<std::uint8_t> DrawingFileBytes(const Raster& cells, Colour transparent,
                                           PictureFormat format, int scale = 1);

// The drawing's cells as the pixels of that PNG: 8-bit RGBA, four bytes a pixel, red first, rows
// top first, those in `transparent` at alpha 0. Copy offers them beside the PNG.
std::vector<std::uint8_t> DrawingRgba(const Raster& cells, Colour transparent);
