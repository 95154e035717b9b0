/*
 * Samples one surface pixel per cell, with the destination's size setting how many.
 */
#include "picture/cell_sampling.h"

#include "picture/cell_geometry.h"

void SampleCellCentres(const Raster& surface, Raster& cells) {
  for (int cy = 0; cy < cells.height(); ++cy) {
    // Column 31 reads x = 252; column 32 would read 260, outside a 256-pixel surface.
    for (int cx = 0; cx < cells.width(); ++cx)
      cells.setPixel(cx, cy, surface.pixel(CellCentre(cx), CellCentre(cy)));
  }
}

Raster DrawingCells(const Raster& surface) {
  Raster cells(kCellsPerSide, kCellsPerSide);
  SampleCellCentres(surface, cells);
  return cells;
}
