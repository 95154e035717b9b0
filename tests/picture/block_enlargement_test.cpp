/*
 * Checks that enlarging turns each source pixel into a factor by factor square of its colour, at
 * factors 1, 3 and 64, and that factors below one throw.
 */
#include "picture/block_enlargement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/picture.h"

namespace {

TEST(EnlargeByBlocks, EachPixelBecomesABlockOfItsColour) {
  Raster picture(3, 2, clWhite);
  picture.setPixel(0, 0, clBlack);
  picture.setPixel(2, 1, clBlack);
  picture.setPixel(1, 1, clRed);
  const Raster enlarged = EnlargeByBlocks(picture, 3);
  EXPECT_EQ(Picture(enlarged), (std::vector<std::string>{
                                   "###......",
                                   "###......",
                                   "###......",
                                   "......###",
                                   "......###",
                                   "......###",
                               }));
  // The picture above marks only black with '#', so the red block shows there as dots and needs
  // its own check.
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x)
      EXPECT_EQ(enlarged.pixel(x, y), clRed) << x << "," << y;
  EXPECT_EQ(enlarged.pixel(2, 3), clWhite);
}

TEST(EnlargeByBlocks, FactorOneKeepsThePictureAndBelowOneIsRefused) {
  Raster picture(32, 32, clTeal);
  picture.setPixel(31, 0, clLime);
  EXPECT_TRUE(SamePixels(EnlargeByBlocks(picture, 1), picture));
  const Raster largest = EnlargeByBlocks(picture, 64);
  EXPECT_EQ(largest.width(), 2048);
  EXPECT_EQ(largest.height(), 2048);
  // Source pixel (31, 0) covers x 1984 to 2047 and y 0 to 63, since 31 · 64 = 1984; the next two
  // checks sit just outside its left and bottom edges.
  EXPECT_EQ(largest.pixel(1984, 63), clLime);
  EXPECT_EQ(largest.pixel(1983, 0), clTeal);
  EXPECT_EQ(largest.pixel(1984, 64), clTeal);
  EXPECT_THROW(EnlargeByBlocks(picture, 0), std::invalid_argument);
  EXPECT_THROW(EnlargeByBlocks(picture, -3), std::invalid_argument);
}

}  // namespace
