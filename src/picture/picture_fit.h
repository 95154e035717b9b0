// A picture of any size, as 8-bit RGBA, made into the drawing's 32 × 32 cells. A picture is not
// an icon: a larger one is reduced by averaging, not by the icon's AND rule, which would darken
// a smooth picture to near black.
#pragma once

#include <cstdint>
#include <span>

#include "picture/colour.h"
#include "picture/raster.h"

// The alpha from which a pixel is opaque; below it the pixel is transparent.
constexpr std::uint8_t kOpaqueAlpha = 128;

// The 32 × 32 picture of the `width` × `height` pixels in `rgba` (four bytes a pixel, red first,
// rows top first, no padding). A pixel falls on the cell that holds its centre. Along an axis of
// 32 pixels or more every pixel falls on one cell, and each cell takes the average of the opaque
// pixels falling on it (rounded to nearest, halves up), or `transparent` when fewer than half of
// them are opaque; along a shorter axis each cell takes the pixel under its own centre, so pixels
// repeat as nearest neighbour enlarges them. A 32 × 32 picture is thus taken pixel for pixel.
// Costs one pass over the pixels; memory is fixed. Throws std::invalid_argument when `width` or
// `height` is below 1 or `rgba` is not width · height · 4 bytes.
Raster FitPictureToCells(int width, int height, std::span<const std::uint8_t> rgba,
                         Colour transparent);
