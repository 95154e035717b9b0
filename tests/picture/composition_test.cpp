#include "picture/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture.h"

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

TEST(ComposeIconImage, TransparentExactlyWhereThePreviewEqualsTheTransparentColour) {
  const IconImage image = ComposeIconImage(SamplePreview(), clWhite, {32, 32});
  ASSERT_EQ(image.mask.width(), 32);
  ASSERT_EQ(image.mask.height(), 32);
  ASSERT_EQ(image.colour.width(), 32);
  EXPECT_EQ(Cropped(Picture(image.mask, clBlack), 4, 3),
            (std::vector<std::string>{"##..", "..#.", "...."}));
  EXPECT_EQ(image.mask.pixel(31, 31), clBlack);
  EXPECT_EQ(image.colour.pixel(0, 0), clRed);
  EXPECT_EQ(image.colour.pixel(2, 1), 0xFEFFFFu);
  EXPECT_EQ(image.colour.pixel(31, 31), clNavy);
  // Opaque black and transparent share the colour value; only the mask tells them apart.
  EXPECT_EQ(image.colour.pixel(1, 0), clBlack);
  EXPECT_EQ(image.colour.pixel(3, 0), clBlack);
  EXPECT_EQ(image.mask.pixel(1, 0), clBlack);
  EXPECT_EQ(image.mask.pixel(3, 0), clWhite);
}

// The mask's top-left 4 × 3 pixels as pictures ('#' opaque), the colour image where it matters,
// and how many mask pixels in all are transparent.
TEST(ComposeIconImage, MaskAndColourFollowTheTransparentColour) {
  struct Case {
    const char* name;
    Colour transparent;
    std::vector<std::string> mask;
    Colour colourAt00;  // red in the preview
    Colour colourAt55;  // white in the preview
    int transparentPixels;
  };
  const Case cases[] = {
      {"white background", clWhite, {"##..", "..#.", "...."}, clRed, clBlack, 32 * 32 - 4},
      {"red is transparent", clRed, {".###", "####", "####"}, clBlack, clWhite, 1},
      {"no pixel matches", clFuchsia, {"####", "####", "####"}, clRed, clWhite, 0},
      {"near white is not white", 0xFEFFFF, {"####", "##.#", "####"}, clRed, clWhite, 1},
  };
  for (const Case& c : cases) {
    const IconImage image = ComposeIconImage(SamplePreview(), c.transparent, {32, 32});
    EXPECT_EQ(Cropped(Picture(image.mask, clBlack), 4, 3), c.mask) << c.name;
    EXPECT_EQ(image.colour.pixel(0, 0), c.colourAt00) << c.name;
    EXPECT_EQ(image.colour.pixel(5, 5), c.colourAt55) << c.name;
    EXPECT_EQ(image.colour.pixel(31, 31), clNavy) << c.name;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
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

TEST(ComposeIconImage, SmallerIconTakesTheTopLeftOfTheDrawing) {
  const IconImage image = ComposeIconImage(SamplePreview(), clWhite, {16, 16});
  ASSERT_EQ(image.mask.width(), 16);
  ASSERT_EQ(image.colour.height(), 16);
  EXPECT_EQ(Cropped(Picture(image.mask, clBlack), 4, 3),
            (std::vector<std::string>{"##..", "..#.", "...."}));
  EXPECT_EQ(image.colour.pixel(0, 0), clRed);
}

}  // namespace
