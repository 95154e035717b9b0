// Reading the top-left corner of a Windows bitmap file (.bmp).
#pragma once

#include "codecs/bytes/byte_source.h"
#include "picture/cell_geometry.h"
#include "picture/raster.h"

// The top-left corner of a bitmap: a raster of min(width, regionWidth) × min(|height|,
// regionHeight) pixels, row 0 = the picture's top row whatever the file's row order. Only the
// headers, the colour table and the bytes of that corner are read (RLE data up to the picture's top
// row). Throws FileError with "Stream read error" or "Bitmap image is not valid".
Raster ReadBitmap(ByteSource& source, int regionWidth = kCellsPerSide,
                  int regionHeight = kCellsPerSide);
