// The surface, its grid and cell table, painting cells (under the pencil, and where the shape
// tools and the paint can mark them), clearing and New.
#include "window/icon_draw.h"

#include <algorithm>

namespace {

// The blank surface's two kinds of row, each kept once: a grid line's row, all black, and a row
// through the cells, white with black on the vertical grid lines (x = 0, 8, …, 248).
const Raster& BlankRow(int y) {
  static const Raster gridLine(kSurfaceSize, 1, clBlack);
  static const Raster throughCells = [] {
    Raster row(kSurfaceSize, 1, clWhite);
    for (int x = 0; x < kSurfaceSize; x += kCellSize)
      row.setPixel(x, 0, clBlack);
    return row;
  }();
  return y % kCellSize == 0 ? gridLine : throughCells;
}

// Makes `surface` the blank surface, writing only the pixels that differ from it.
void MakeBlank(Raster& surface) {
  for (int y = 0; y < kSurfaceSize; ++y)
    surface.draw(0, y, BlankRow(y));
}

}  // namespace

// The blank surface is made of its rows rather than kept whole: a kept copy would hold a second
// surface's memory for the program's life.
void TIconDraw::DrawGrid() {
  Raster surface(kSurfaceSize, kSurfaceSize);
  MakeBlank(surface);
  surface.brush.colour = clBlack;  // the paint colour at start
  Image1->SetBitmap(std::move(surface));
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
  // White with the grid: only the cells that held a drawing change and are repainted.
  Raster& surface = Image1->Canvas();
  MakeBlank(surface);
  surface.brush.colour = SaLMB->BrushColour();
  UpdatePreview();
  BuildIcon();
}

// The surface becomes the blank surface with each cell's interior in the colour of `picture`'s
// pixel at the cell's position. Row by row, the row wanted is made aside and copied over the
// surface's, so that only the pixels that differ are written, each once.
void TIconDraw::ShowInCells(const Raster& picture) {
  Raster& surface = Image1->Canvas();
  Raster line(kSurfaceSize, 1);
  int cy = 0;
  for (int y = 0; y < kSurfaceSize; ++y) {
    Colour* pixels = line.mutableRow(0);
    std::copy_n(BlankRow(y).row(0), kSurfaceSize, pixels);
    while (cy < kCellsPerSide && state_.CellRects[CellIndex(0, cy)].Bottom <= y)
      ++cy;
    if (cy < kCellsPerSide && state_.CellRects[CellIndex(0, cy)].Top <= y) {
      for (int cx = 0; cx < kCellsPerSide; ++cx) {
        const TRect& r = state_.CellRects[CellIndex(cx, cy)];
        std::fill(pixels + r.Left, pixels + r.Right, PaintableColour(picture.pixel(cx, cy)));
      }
    }
    surface.draw(0, y, line);
  }
}

void TIconDraw::BuNewClick() {
  PushUndo();
  ClearDrawing();
}
