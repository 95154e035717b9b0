/*
 * Maps a surface point to its cell, and each cell to the rectangle inside its grid lines.
 */
#include "editor/cell_geometry.h"

std::optional<int> CellIndexAt(int x, int y) {
  // Negatives go first: division would round -1 to cell 0.
  if (x < 0 || y < 0 || x >= kSurfaceSize || y >= kSurfaceSize) return std::nullopt;
  return CellIndex(x / kCellSize, y / kCellSize);
}

CellRectTable CellInteriors(int surfaceWidth, int surfaceHeight) {
  CellRectTable table{};
  // Cells that do not fit whole keep the empty rectangle from `table{}`.
  for (int cy = 0; kCellSize * (cy + 1) <= surfaceHeight && cy < kCellsPerSide; ++cy) {
    for (int cx = 0; kCellSize * (cx + 1) <= surfaceWidth && cx < kCellsPerSide; ++cx) {
      table[CellIndex(cx, cy)] = {kCellSize * cx + 1, kCellSize * cy + 1, kCellSize * cx + 8,
                                  kCellSize * cy + 8};
    }
  }
  return table;
}
