// The paint can. It works on a scratch raster of the overlay's size, which the screen never
// shows: the cells of the pressed cell's colour are marked silver on their fill blocks, the
// scratch raster's flood fill turns the marked area joined to the pressed cell black, and the
// cells whose centre turned black take the paint colour. The blocks of cells sharing a side touch
// along an edge, those touching at a corner only at a pixel corner, and the flood fill steps to
// side neighbours only: cells join through shared sides.
#include "window/icon_draw.h"

void TIconDraw::BuildFillRects() {
  const Raster& surface = Image1->Canvas();
  state_.FillRects = FillBlocks(surface.width(), surface.height());
}

void TIconDraw::FillRegion() {
  Raster& surface = Image1->Canvas();
  Raster marks(ImOvr->width(), ImOvr->height(), clWhite);
  // Outside the surface (a press on the overlay's extra column or row) this is no colour, which
  // matches no cell.
  const Colour reference = surface.pixel(state_.AnchorX, state_.AnchorY);
  marks.brush.colour = clSilver;
  const auto marked = [&](int cx, int cy) {
    return surface.pixel(CellCentre(cx), CellCentre(cy)) == reference;
  };
  for (int cy = 0; cy < kCellsPerSide; ++cy) {
    for (int cx = 0; cx < kCellsPerSide; ++cx) {
      if (!marked(cx, cy)) continue;
      // The blocks of a run of marked cells in a row adjoin: one rectangle marks them all.
      TRect run = state_.FillRects[CellIndex(cx, cy)];
      for (; cx + 1 < kCellsPerSide && marked(cx + 1, cy); ++cx) {
        const TRect& next = state_.FillRects[CellIndex(cx + 1, cy)];
        if (next.Left != run.Right || next.Top != run.Top || next.Bottom != run.Bottom) break;
        run.Right = next.Right;
      }
      marks.fillRect(run.Left, run.Top, run.Right, run.Bottom);
    }
  }
  marks.brush.colour = clBlack;
  marks.floodFillSurface(state_.AnchorX, state_.AnchorY, clSilver);
  PaintCellsMarked(marks, clBlack);
}
