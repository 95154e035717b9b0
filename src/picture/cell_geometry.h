// The geometry of the drawing: 32 × 32 cells of 8 × 8 pixels on the 256 × 256 surface, parted
// by one-pixel grid lines at x, y = 0, 8, …, 248. Cell (cx, cy) has index cy·32 + cx + 1 and its
// 7 × 7 interior from (8·cx + 1, 8·cy + 1); its colour is the colour of its centre pixel.
#pragma once

#include <array>
#include <optional>

constexpr int kCellSize = 8;
// The drawing's side: 32 cells, each one pixel of the picture the drawing is (the preview, the
// scratch picture of Open, the picture Copy gives and the icon's top-left 32 × 32 pixels). The
// standard icon size the system gives (W × H) is another value, which happens to be 32 too.
constexpr int kCellsPerSide = 32;
constexpr int kCellCount = kCellsPerSide * kCellsPerSide;
constexpr int kSurfaceSize = kCellSize * kCellsPerSide;

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;   // exclusive
  int Bottom = 0;  // exclusive
  friend bool operator==(const TRect&, const TRect&) = default;
};

// 1024 rectangles indexed 1 … 1024 (entry 0 is unused).
using CellRectTable = std::array<TRect, kCellCount + 1>;

constexpr int CellIndex(int cx, int cy) {
  return cy * kCellsPerSide + cx + 1;
}
constexpr int CellCentre(int c) {
  return kCellSize * c + kCellSize / 2;
}

// The centre coordinate of the cell a coordinate lies in, (p div 8)·8 + 4 with div truncating
// toward zero: the overlay tools draw through cell centres. Positions beyond the grid snap
// beyond it (256 to 260), and −7 … −1 snap to 4 like 0 … 7.
constexpr int SnapToCellCentre(int p) {
  return (p / kCellSize) * kCellSize + kCellSize / 2;
}

// The cell a surface position lies in (a grid line belongs to the cell right of and below it);
// nothing outside 0 … 255.
std::optional<int> CellIndexAt(int x, int y);

// The cells' rectangles for a surface of this size, in index order: a column is added while
// 8·(cx+1) does not exceed the width, a row while 8·(cy+1) does not exceed the height.
//
// Interiors: the 7 × 7 pixels from (8·cx + 1, 8·cy + 1), where a cell is painted.
CellRectTable CellInteriors(int surfaceWidth, int surfaceHeight);
// Fill blocks: 8 × 8 pixels from (8·cx, 8·cy + 1), one pixel wider to the left than the interior
// (over its vertical grid line) and one taller downward (over the grid line below), so that the
// blocks of cells sharing a side touch along a whole edge and those touching at a corner meet at
// a single pixel corner. Together they tile x 0..255, y 1..256.
CellRectTable FillBlocks(int surfaceWidth, int surfaceHeight);
