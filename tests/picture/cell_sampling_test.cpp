#include "picture/cell_sampling.h"

#include <gtest/gtest.h>

#include "picture/cell_geometry.h"

namespace {

// A colour of its own for each cell, none of them white or black.
Colour CellColour(int cx, int cy) {
  return RGBColour(static_cast<std::uint8_t>(1 + cx), static_cast<std::uint8_t>(1 + cy), 0x80);
}

// A white surface on which only each cell's centre pixel holds the cell's colour: reading any
// other pixel of a cell gives white.
Raster CentresOnly(int width, int height) {
  Raster surface(width, height, clWhite);
  for (int cy = 0; CellCentre(cy) < height; ++cy)
    for (int cx = 0; CellCentre(cx) < width; ++cx)
      surface.setPixel(CellCentre(cx), CellCentre(cy), CellColour(cx, cy));
  return surface;
}

TEST(CellSampling, TheDrawingIsThirtyTwoByThirtyTwoCellsEachTheColourOfItsCentre) {
  const Raster cells = DrawingCells(CentresOnly(kSurfaceSize, kSurfaceSize));
  ASSERT_EQ(cells.width(), 32);
  ASSERT_EQ(cells.height(), 32);
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(cells.pixel(cx, cy), CellColour(cx, cy)) << cx << "," << cy;
}

// The raster keeps its size; where a cell's centre lies outside the surface it turns black (the
// undo thumbnail is one pixel wider and taller than the grid; an empty surface is the empty
// history).
TEST(CellSampling, CellsWhoseCentreLiesOutsideTheSurfaceTurnBlack) {
  const struct {
    const char* what;
    int surfaceWidth, surfaceHeight;
    int cellsWidth, cellsHeight;
  } cases[] = {
      {"the whole surface", 256, 256, 32, 32},
      {"a raster larger than the grid", 256, 256, 33, 33},
      {"a smaller surface", 100, 60, 32, 32},
      {"a surface that ends at a centre", 252, 12, 32, 4},
      {"no surface", 0, 0, 33, 33},
  };
  for (const auto& c : cases) {
    const Raster surface = CentresOnly(c.surfaceWidth, c.surfaceHeight);
    Raster cells(c.cellsWidth, c.cellsHeight, clWhite);
    SampleCellCentres(surface, cells);
    ASSERT_EQ(cells.width(), c.cellsWidth) << c.what;
    ASSERT_EQ(cells.height(), c.cellsHeight) << c.what;
    for (int cy = 0; cy < c.cellsHeight; ++cy) {
      for (int cx = 0; cx < c.cellsWidth; ++cx) {
        const bool inside = CellCentre(cx) < c.surfaceWidth && CellCentre(cy) < c.surfaceHeight;
        ASSERT_EQ(cells.pixel(cx, cy), inside ? CellColour(cx, cy) : clBlack)
            << c.what << ": " << cx << "," << cy;
      }
    }
  }
}

// The preview repaints what changed: sampling again records only the cells whose colour did.
TEST(CellSampling, OnlyCellsThatChangedAreRecordedAsChanged) {
  Raster surface = CentresOnly(kSurfaceSize, kSurfaceSize);
  Raster cells(32, 32);
  SampleCellCentres(surface, cells);
  cells.takeChanges();

  SampleCellCentres(surface, cells);
  EXPECT_TRUE(cells.takeChanges().isEmpty());

  surface.brush.colour = clRed;
  surface.fillRect(8 * 5 + 1, 8 * 3 + 1, 8 * 6, 8 * 4);  // the interior of cell (5, 3)
  SampleCellCentres(surface, cells);
  EXPECT_EQ(cells.takeChanges(), (PixelBounds{5, 3, 6, 4}));
  EXPECT_EQ(cells.pixel(5, 3), clRed);
}

}  // namespace
