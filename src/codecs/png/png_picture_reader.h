// A PNG file that is a picture, not an icon: a .png file opened, or a PNG from the clipboard.
// It is decoded by the codec that decodes PNG images inside icons, with the same limits, and
// made into the drawing's 32 × 32 cells by FitPictureToCells.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/bytes/byte_source.h"
#include "picture/colour.h"
#include "picture/raster.h"

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width · height · 4 bytes, red first, rows top first
};

// The PNG that fills `source`, whatever its colour type, as 8-bit RGBA. Throws
// FileError(kPngTooLarge) when its header gives a width or a height above kMaxPngSide, before
// anything is decoded or allocated, and FileError(kPngNotValid) when the bytes are not a PNG or
// one that is cut short or damaged. An exception the source throws is thrown again.
PngPicture ReadPngPicture(ByteSource& source);

// The PNG that fills `source` as the drawing's 32 × 32 cells, the cells it leaves transparent in
// `transparent`; throws as ReadPngPicture does.
Raster ReadPngDrawing(ByteSource& source, Colour transparent);
