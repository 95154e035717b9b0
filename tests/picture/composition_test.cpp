#include "picture/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_rows.h"

namespace {

std::vector<std::string> Cropped(std::vector<std::string> rows, int width, int height) {
  rows.resize(height);
  for (auto& row : rows)
    row.resize(width);
  return rows;
}

// A white 32 × 32 preview with a few coloured pixels in its top-left corner.
Raster SamplePreview() {
  Raster preview(32, 32, clWhite);
  preview.setPixel(0, 0, clRed);
  preview.setPixel(1, 0, clBlack);
  preview.setPixel(2, 1, 0xFEFFFF);  // one step from white: not transparent
  preview.setPixel(31, 31, clNavy);
  return preview;
}

// The mask's top-left 4 × 3 pixels as pictures ('k' opaque), the colour image at the preview's
// coloured pixels and at a white one, and how many mask pixels in all are transparent. Opaque
// black and transparent share the colour value black; only the mask tells them apart.
TEST(ComposeIconImage, MaskAndColourFollowTheTransparentColour) {
  struct Case {
    const char* name;
    Colour transparent;
    IconSize size;
    std::vector<std::string> mask;
    Colour at00, at10, at21;  // red, black and near white in the preview
    Colour at55;              // white in the preview
    Colour at3131;            // navy in the preview; outside a 16 × 16 icon
    int transparentPixels;
  };
  const Case cases[] = {
      {"white background",
       clWhite,
       {32, 32},
       {"kk..", "..k.", "...."},
       clRed,
       clBlack,
       0xFEFFFF,
       clBlack,
       clNavy,
       32 * 32 - 4},
      {"red is transparent",
       clRed,
       {32, 32},
       {".kkk", "kkkk", "kkkk"},
       clBlack,
       clBlack,
       0xFEFFFF,
       clWhite,
       clNavy,
       1},
      {"no pixel matches",
       clFuchsia,
       {32, 32},
       {"kkkk", "kkkk", "kkkk"},
       clRed,
       clBlack,
       0xFEFFFF,
       clWhite,
       clNavy,
       0},
      {"near white is not white",
       0xFEFFFF,
       {32, 32},
       {"kkkk", "kk.k", "kkkk"},
       clRed,
       clBlack,
       clBlack,
       clWhite,
       clNavy,
       1},
      {"a smaller icon takes the top-left",
       clWhite,
       {16, 16},
       {"kk..", "..k.", "...."},
       clRed,
       clBlack,
       0xFEFFFF,
       clBlack,
       NoColour,
       16 * 16 - 3},
  };
  for (const Case& c : cases) {
    const IconImage image = ComposeIconImage(SamplePreview(), c.transparent, c.size);
    ASSERT_EQ(image.mask.width(), c.size.width) << c.name;
    ASSERT_EQ(image.mask.height(), c.size.height) << c.name;
    ASSERT_EQ(image.colour.width(), c.size.width) << c.name;
    ASSERT_EQ(image.colour.height(), c.size.height) << c.name;
    EXPECT_EQ(Cropped(Picture(image.mask), 4, 3), c.mask) << c.name;
    EXPECT_EQ(image.colour.pixel(0, 0), c.at00) << c.name;
    EXPECT_EQ(image.colour.pixel(1, 0), c.at10) << c.name;
    EXPECT_EQ(image.colour.pixel(2, 1), c.at21) << c.name;
    EXPECT_EQ(image.colour.pixel(5, 5), c.at55) << c.name;
    EXPECT_EQ(image.colour.pixel(31, 31), c.at3131) << c.name;
    int transparent = 0;
    for (int y = 0; y < c.size.height; ++y)
      for (int x = 0; x < c.size.width; ++x)
        transparent += image.mask.pixel(x, y) == clWhite;
    EXPECT_EQ(transparent, c.transparentPixels) << c.name;
  }
}

TEST(ComposeIconImage, WholeDrawingInTheTransparentColourIsFullyTransparent) {
  const IconImage image = ComposeIconImage(Raster(32, 32, clTeal), clTeal, {32, 32});
  EXPECT_TRUE(SamePixels(image.mask, Raster(32, 32, clWhite)));
  EXPECT_TRUE(SamePixels(image.colour, Raster(32, 32, clBlack)));
}

TEST(ComposeIconImage, LargerIconKeepsTheDrawingTopLeftAndTheRestTransparent) {
  Raster preview(32, 32, clLime);  // fully opaque against white
  const IconImage image = ComposeIconImage(preview, clWhite, {48, 40});
  ASSERT_EQ(image.mask.width(), 48);
  ASSERT_EQ(image.mask.height(), 40);
  ASSERT_EQ(image.colour.width(), 48);
  ASSERT_EQ(image.colour.height(), 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 48; ++x) {
      const bool inDrawing = x < 32 && y < 32;
      EXPECT_EQ(image.mask.pixel(x, y), inDrawing ? clBlack : clWhite) << x << "," << y;
      EXPECT_EQ(image.colour.pixel(x, y), inDrawing ? clLime : clBlack) << x << "," << y;
    }
  }
}

}  // namespace
