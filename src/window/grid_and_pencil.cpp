// The surface, its grid and cell table, painting cells (under the pencil, and where the shape
// tools and the paint can mark them), clearing and New.
#include "window/icon_draw.h"

namespace {

void DrawGridLines(Raster& surface) {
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

// The white surface with its grid, drawn once.
const Raster& BlankSurface() {
  static const Raster blank = [] {
    Raster surface(kSurfaceSize, kSurfaceSize, clWhite);
    DrawGridLines(surface);
    return surface;
  }();
  return blank;
}

}  // namespace

void TIconDraw::DrawGrid() {
  DrawGridLines(Image1->Canvas());
}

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

// Paints, in the paint colour, every cell whose centre on `marks` (a raster of the overlay's
// size) is `mark`. Only the 32 × 32 cell centres are read: the extra column and row never paint
// anything.
void TIconDraw::PaintCellsMarked(const Raster& marks, Colour mark) {
  Raster& surface = Image1->Canvas();
  for (int cy = 0; cy < kCellsPerSide; ++cy) {
    for (int cx = 0; cx < kCellsPerSide; ++cx) {
      if (marks.pixel(CellCentre(cx), CellCentre(cy)) != mark) continue;
      const TRect& r = state_.CellRects[CellIndex(cx, cy)];
      surface.fillRect(r.Left, r.Top, r.Right, r.Bottom);
    }
  }
}

void TIconDraw::Image1MouseDown(MouseButton, ShiftState, int X, int Y) {
  PushUndo();
  if (state_.CurrentTool == Tool::Pencil) PaintCellAt(X, Y);
}

void TIconDraw::Image1MouseMove(ShiftState Shift, int X, int Y) {
  if (Shift == ssLeft && state_.CurrentTool == Tool::Pencil) PaintCellAt(X, Y);
}

void TIconDraw::Image1MouseUp(MouseButton, ShiftState, int, int) {
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::ClearDrawing() {
  Raster& scratch = ImTrans->Canvas();
  scratch.brush.colour = state_.TransparentColor;
  scratch.fillRect(0, 0, kCellsPerSide, kCellsPerSide);
  WipeOverlay();
  // White with the grid, copied from a blank surface: only the cells that held a drawing change
  // and are repainted.
  Raster& surface = Image1->Canvas();
  surface.draw(0, 0, BlankSurface());
  surface.brush.colour = SaLMB->BrushColour();
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::BuNewClick() {
  PushUndo();
  ClearDrawing();
}
