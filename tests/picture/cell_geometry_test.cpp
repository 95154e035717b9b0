/*
 * Pins down the arithmetic of a 32 × 32 grid of 8-pixel cells, numbered from 1 row by row.
 * Positions map to a cell number or centre, and the rectangle tables are indexed by that same
 * number. Rectangles leave out their right and bottom edges.
 */
#include "picture/cell_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CellGeometry, PositionsBelongToTheCellRightOfAndBelowTheirGridLines) {
  // (8, 8) lies in column 1 of row 1, so its number is 32 · 1 + 1 + 1 = 34.
  const struct {
    int x, y;
    std::optional<int> cell;
  } cases[] = {
      {0, 0, 1},
      {7, 7, 1},
      {8, 8, 34},
      {12, 4, 2},
      {255, 255, 1024},
      {248, 0, 32},
      {0, 248, 993},
      {-1, 0, std::nullopt},
      {256, 0, std::nullopt},
      {0, 256, std::nullopt},
      {-8, -8, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CellIndexAt(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(CellGeometry, CoordinatesSnapToTheCentreOfTheirCellTruncatingTowardZero) {
  // Snapping has no range limit: -7 / 8 truncates to 0 and gives 4, while -8 / 8 is -1 and gives
  // -4.
  const struct {
    int p, snapped;
  } cases[] = {
      {0, 4},     {7, 4},     {8, 12}, {12, 12}, {248, 252}, {255, 252}, {256, 260},
      {263, 260}, {300, 300}, {-1, 4}, {-7, 4},  {-8, -4},   {-15, -4},  {-16, -12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapToCellCentre(c.p), c.snapped) << c.p;
}

TEST(CellGeometry, InteriorsCoverTheSevenBySevenPixelsInsideTheGrid) {
  const CellRectTable table = CellInteriors(256, 256);
  EXPECT_EQ(table[1], (TRect{1, 1, 8, 8}));
  EXPECT_EQ(table[CellIndex(5, 3)], (TRect{41, 25, 48, 32}));
  EXPECT_EQ(table[1024], (TRect{249, 249, 256, 256}));
  // The centre pixel of every cell lies in its interior.
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      const TRect& r = table[CellIndex(cx, cy)];
      EXPECT_TRUE(r.Left <= CellCentre(cx) && CellCentre(cx) < r.Right);
      EXPECT_TRUE(r.Top <= CellCentre(cy) && CellCentre(cy) < r.Bottom);
    }
  }
}

TEST(CellGeometry, FillBlocksTileTheOverlayBelowItsFirstRow) {
  const CellRectTable table = FillBlocks(256, 256);
  // A count per pixel exposes gaps and overlaps alike.
  std::vector<int> covered(257 * 257, 0);
  for (int k = 1; k <= kCellCount; ++k) {
    const TRect& r = table[k];
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        ++covered[y * 257 + x];
  }
  for (int y = 0; y < 257; ++y) {
    for (int x = 0; x < 257; ++x) {
      // The blocks span x 0 to 255 and y 1 to 256, so row 0 and column 256 stay uncovered.
      const int expected = (y >= 1 && x <= 255) ? 1 : 0;
      ASSERT_EQ(covered[y * 257 + x], expected) << x << "," << y;
    }
  }
}

TEST(CellGeometry, OnlyCellsThatFitTheSurfaceAreListed) {
  // A cell that does not fit leaves an empty rectangle at its own index, so the other numbers do
  // not shift.
  const CellRectTable table = CellInteriors(20, 255);
  EXPECT_EQ(table[CellIndex(1, 0)], (TRect{9, 1, 16, 8}));
  EXPECT_EQ(table[CellIndex(2, 0)], TRect{});   // 8·3 exceeds the width
  EXPECT_EQ(table[CellIndex(0, 31)], TRect{});  // 8·32 exceeds the height
}

}  // namespace
