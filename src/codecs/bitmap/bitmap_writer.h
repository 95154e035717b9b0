// The bitmap file the converter writes: uncompressed, 24 bits per pixel, rows bottom-up, a
// 14-byte file header and a 40-byte info header (3126 bytes for 32 × 32). Enlarged `scale` times
// each way, each pixel is a scale × scale block of its colour.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/raster.h"

// Throws std::invalid_argument when `scale` is below 1.
std::vector<std::uint8_t> EncodeBitmap24(const Raster& picture, int scale = 1);
