/*
 * Enlarges by stretching each source row sideways once, then copying the finished row down factor
 * - 1 times.
 */
#include "picture/block_enlargement.h"

#include <algorithm>
#include <stdexcept>

Raster EnlargeByBlocks(const Raster& picture, int factor) {
  if (factor < 1) throw std::invalid_argument("EnlargeByBlocks: a factor below 1");
  if (factor == 1) return picture;
  Raster enlarged(picture.width() * factor, picture.height() * factor);
  for (int y = 0; y < picture.height(); ++y) {
    // One enlarged row, then its copies below it.
    const Colour* source = picture.row(y);
    Colour* first = enlarged.mutableRow(y * factor);
    // With factor 3, the pixel at x = 2, y = 1 fills columns 6 to 8 of row 3, which is then copied
    // to rows 4 and 5.
    for (int x = 0; x < picture.width(); ++x)
      std::fill_n(first + static_cast<std::ptrdiff_t>(x) * factor, factor, source[x]);
    for (int copy = 1; copy < factor; ++copy)
      std::copy_n(first, enlarged.width(), enlarged.mutableRow(y * factor + copy));
  }
  return enlarged;
}
