/*
 * Starts from a fully transparent icon and copies in the preview pixels that differ from the
 * transparent colour.
 */
#include "picture/composition.h"

#include <algorithm>

#include "picture/cell_geometry.h"

IconImage ComposeIconImage(const Raster& preview, Colour transparentColour, IconSize size) {
  // White mask with black colour leaves the target unchanged in DrawIconAt, so pixels the loop
  // skips or never reaches stay transparent.
  IconImage image{Raster(size.width, size.height, clWhite),
                  Raster(size.width, size.height, clBlack)};
  // The preview covers the drawing's cells, one pixel per cell.
  const int width = std::min(image.colour.width(), kCellsPerSide);
  const int height = std::min(image.colour.height(), kCellsPerSide);
  for (int y = 0; y < height; ++y) {
    Colour* mask = image.mask.mutableRow(y);
    Colour* colour = image.colour.mutableRow(y);
    for (int x = 0; x < width; ++x) {
      const Colour pixel = preview.pixel(x, y);
      // Tests the preview's own value, before PaintableColour converts it.
      if (pixel == transparentColour) continue;
      mask[x] = clBlack;
      colour[x] = PaintableColour(pixel);
    }
  }
  return image;
}
