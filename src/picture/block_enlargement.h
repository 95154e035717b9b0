// A picture made `factor` times larger each way, each pixel a factor × factor block of its
// colour: the sharp enlargement pixel art asks for, never blended.
#pragma once

#include "picture/raster.h"

// Throws std::invalid_argument when `factor` is below 1.
Raster EnlargeByBlocks(const Raster& picture, int factor);
