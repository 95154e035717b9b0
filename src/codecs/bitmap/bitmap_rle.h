// Run-length encoded pixel data (RLE8, RLE4), decoded in one pass into the top-left corner of
// the picture.
#pragma once

#include "codecs/bitmap/bitmap_layout.h"
#include "codecs/bytes/byte_source.h"
#include "codecs/dib/dib_pixels.h"
#include "picture/raster.h"

// Decodes the layout's pixel data, bottom row first, painting only the pixels that land in
// `corner` (the picture's top-left corner, row 0 on top). Pixels the data never reaches keep
// what `corner` holds. Runs past the end of a row are cut there; data after the top row or after
// the end-of-bitmap code is not read. The layout is RLE8 or RLE4 and bottom-up.
void DecodeRle(ByteSource& source, const BitmapLayout& layout, const DibRowUnpacker& colours,
               Raster& corner);
