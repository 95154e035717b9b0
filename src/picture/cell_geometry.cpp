/*
 * Maps surface positions to cell indexes and builds the rectangle tables, which share one walk
 * over the cells and differ only in the rectangle made from each corner.
 */
#include "picture/cell_geometry.h"

std::optional<int> CellIndexAt(int x, int y) {
  // Negatives must go before the division, which truncates toward zero: -3 / 8 would give column
  // 0.
  if (x < 0 || y < 0 || x >= kSurfaceSize || y >= kSurfaceSize) return std::nullopt;
  return CellIndex(x / kCellSize, y / kCellSize);
}

namespace {

template <typename RectOf>
CellRectTable CellTable(int surfaceWidth, int surfaceHeight, RectOf rectOf) {
  // Cells that do not fit keep an empty rectangle: width 20 admits columns 0 and 1.
  CellRectTable table{};
  for (int cy = 0; kCellSize * (cy + 1) <= surfaceHeight && cy < kCellsPerSide; ++cy) {
    for (int cx = 0; kCellSize * (cx + 1) <= surfaceWidth && cx < kCellsPerSide; ++cx)
      table[CellIndex(cx, cy)] = rectOf(kCellSize * cx, kCellSize * cy);
  }
  return table;
}

}  // namespace

CellRectTable CellInteriors(int surfaceWidth, int surfaceHeight) {
  return CellTable(surfaceWidth, surfaceHeight, [](int x, int y) {
    return TRect{x + 1, y + 1, x + 8, y + 8};
  });
}

CellRectTable FillBlocks(int surfaceWidth, int surfaceHeight) {
  return CellTable(surfaceWidth, surfaceHeight, [](int x, int y) {
    return TRect{x, y + 1, x + 8, y + 9};
  });
}
