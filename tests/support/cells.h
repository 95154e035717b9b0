// The drawing's cells as 32 rows of 32 characters, so that an expected drawing reads like what
// it checks: each cell's colour by the one legend (support/picture_rows.h), '.' for white.
#pragma once

#include <string>
#include <vector>

#include "picture/cell_geometry.h"
#include "picture/raster.h"
#include "support/picture_rows.h"

using CellRows = std::vector<std::string>;

inline CellRows CellPicture(const Raster& surface) {
  CellRows rows(kCellsPerSide, std::string(kCellsPerSide, '.'));
  for (int cy = 0; cy < kCellsPerSide; ++cy)
    for (int cx = 0; cx < kCellsPerSide; ++cx)
      rows[cy][cx] = PictureChar(surface.pixel(CellCentre(cx), CellCentre(cy)));
  return rows;
}

// The whole drawing: `rows` with its top-left cell at (left, top), `outside` everywhere else.
inline CellRows Placed(int left, int top, const CellRows& rows, char outside = '.') {
  CellRows drawing(kCellsPerSide, std::string(kCellsPerSide, outside));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      drawing.at(top + y).at(left + x) = rows[y][x];
  return drawing;
}
