// The surface, its grid and cell table, the pencil, clearing and New.
#include "app/icon_draw.h"

// Draws a line at the left and top edge of each cell and leaves the brush black, so a caller that
// paints afterwards has to set it again.
void TIconDraw::DrawGrid() {
  Raster& surface = Image1->Canvas();
  surface.brush.colour = clBlack;
  for (int x = 0; x < kSurfaceSize; x += kCellSize) {
    surface.moveTo(x, 0);
    surface.lineTo(x, kSurfaceSize);
  }
  for (int y = 0; y < kSurfaceSize; y += kCellSize) {
    surface.moveTo(0, y);
    surface.lineTo(kSurfaceSize, y);
  }
}

// PaintCellAt looks cells up in this table, so it must be built for the current surface size
// before the pencil is used.
void TIconDraw::BuildCellRects() {
  const Raster& surface = Image1->Canvas();
  state_.CellRects = CellInteriors(surface.width(), surface.height());
}

// Fills the interior of the cell under (X, Y) with the paint colour; nothing off the surface.
void TIconDraw::PaintCellAt(int X, int Y) {
  const std::optional<int> cell = CellIndexAt(X, Y);
  if (!cell) return;
  const TRect& r = state_.CellRects[*cell];
  Image1->Canvas().fillRect(r.Left, r.Top, r.Right, r.Bottom);
}

void TIconDraw::Image1MouseDown(MouseButton, ShiftState, int X, int Y) {
  // Called once a press, before any pixel changes, and not again during the drag.
  PushUndo();
  if (state_.CurrentTool == ToolPencil) PaintCellAt(X, Y);
}

void TIconDraw::Image1MouseMove(ShiftState Shift, int X, int Y) {
  // Paints the cell under each reported point only; cells a fast drag jumps over stay as they
  // were.
  if (Shift == ssLeft && state_.CurrentTool == ToolPencil) PaintCellAt(X, Y);
}

void TIconDraw::Image1MouseUp(MouseButton, ShiftState, int, int) {
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::ClearDrawing() {
  Raster& scratch = ImTrans->Canvas();
  scratch.brush.colour = state_.TransparentColor;
  scratch.fillRect(0, 0, 32, 32);
  WipeOverlay();
  Raster& surface = Image1->Canvas();
  surface.brush.colour = clWhite;
  surface.fillRect(0, 0, kSurfaceSize, kSurfaceSize);
  // After the white fill, which would cover the lines.
  DrawGrid();
  // The fill and the grid changed the brush that PaintCellAt paints with.
  surface.brush.colour = SaLMB->BrushColour();
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::BuNewClick() {
  PushUndo();
  ClearDrawing();
}
