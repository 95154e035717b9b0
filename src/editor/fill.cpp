// The paint can's table of fill blocks.
#include "app/icon_draw.h"

// Each cell's 8 × 8 block on the overlay: one pixel wider to the left than its interior (over
// its vertical grid line) and one taller downward (over the grid line below), so that the blocks
// of cells sharing a side touch along a whole edge and the blocks tile x 0..255, y 1..256.
void TIconDraw::BuildFillRects() {
  const Raster& surface = Image1->Canvas();
  for (int cy = 0; kCellSize * (cy + 1) <= surface.height() && cy < kCellsPerSide; ++cy) {
    for (int cx = 0; kCellSize * (cx + 1) <= surface.width() && cx < kCellsPerSide; ++cx) {
      state_.FillRects[CellIndex(cx, cy)] = {kCellSize * cx, kCellSize * cy + 1, kCellSize * cx + 8,
                                             kCellSize * cy + 9};
    }
  }
}
