// The icon file the editor saves: one image, 4 bits per pixel against the fixed 16-colour
// table, followed by its 1-bit mask, both stored bottom-up with rows padded to 4 bytes.
//
//   offset   size           field
//   0        6              file header: reserved 0, type 1 (icon), 1 image
//   6        16             directory entry: W, H (low bytes), colours 1 × 4, reserved words 0,
//                           image size, image offset 22
//   22       40             bitmap header: height 2·H, 4 bits, image size Rx·H (colour image only)
//   62       64             colour table: the 16 standard colours as blue, green, red, 0
//   126      Rx·H           colour image, even pixels in the high nibble
//   126+Rx·H Ra·H           mask, leftmost pixel in the top bit, 1 = transparent
//
// 766 bytes for 32 × 32.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour.h"
#include "picture/icon.h"

// Index of the standard-table colour nearest to `colour` (RGB distance; the lower index on a
// tie). Each table colour maps to its own index.
std::uint8_t NearestPaletteIndex(Colour colour);

// The exact icon-file bytes for an icon image.
std::vector<std::uint8_t> EncodeIconFile(const IconImage& image);

// The icon's file image. Throws FileError("Icon image is not valid") for an icon that holds
// no image.
std::vector<std::uint8_t> IconFileImage(const Icon& icon);
