// The headers, masks and colour table of a bitmap file, checked, and where its pixels lie.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/bytes/byte_source.h"
#include "codecs/dib/dib_pixels.h"
#include "picture/colour.h"

struct BitmapLayout {
  std::uint64_t width = 0;   // at least 1
  std::uint64_t height = 0;  // at least 1; the rows' order is in topDown
  bool topDown = false;
  int bitsPerPixel = 0;           // 1, 4, 8, 16, 24 or 32
  std::uint32_t compression = 0;  // none, RLE8, RLE4 or bit fields
  std::vector<Colour> palette;    // as read; used by 1, 4 and 8 bits
  ColourMasks masks;              // used by 16 and 32 bits
  std::uint64_t dataOffset = 0;   // where the pixel data starts in the file
  std::uint64_t dataLength = 0;   // bytes of pixel data, never past the end of the file
};

// Reads the file header, the info header, the masks and the colour table, and checks that the
// picture is one this reader can make. Throws FileError with "Stream read error" or
// "Bitmap image is not valid".
BitmapLayout ReadBitmapLayout(ByteSource& source);
