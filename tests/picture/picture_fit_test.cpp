// A picture of any size made into the drawing's 32 × 32 cells: each case's picture is made in
// the test, the whole result is checked against the cells the rule's words give
// (support/rgba_picture.h), and some cells against colours worked out by hand.
#include "picture/picture_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/rgba_picture.h"

namespace {

using rgba_picture::ExpectedCells;
using rgba_picture::Made;
using rgba_picture::Rgba;
using rgba_picture::RgbaPicture;

constexpr Colour kTransparent = clFuchsia;

// The alphas on both sides of the rule's edge.
constexpr std::uint8_t kAlphas[] = {0, 127, 128, 255};

// Colours that differ from pixel to pixel, alphas cycling through kAlphas.
Rgba Pattern(int x, int y) {
  return {std::uint8_t(13 + (x * 7 + y * 3) % 240), std::uint8_t((x * y + 5) % 256),
          std::uint8_t(255 - (x + 2 * y) % 200), kAlphas[(x + 2 * y + y / 3) % 4]};
}

// A cell whose colour is worked out by hand.
struct FixedCell {
  int cx, cy;
  Colour colour;
};

struct FitCase {
  std::string what;
  RgbaPicture picture;
  std::vector<FixedCell> fixed;
};

Rgba Opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
  return {red, green, blue, alpha};
}

// 256 × 256: cell (cx, cy) is an 8 × 8 block whose first k pixels (in row order) are opaque,
// k = (cx + 32 cy) mod 65, alternately (200, 10, 60) and (101, 30, 61) at alphas 255 and 128; the
// rest are a colour of their own at alphas 0 and 127, which must not count.
RgbaPicture Blocks() {
  return Made(256, 256, [](int x, int y) {
    const int k = (x / 8 + 32 * (y / 8)) % 65;
    const int i = (y % 8) * 8 + x % 8;
    if (i >= k) return Rgba{0, 255, 0, std::uint8_t(i % 2 ? 127 : 0)};
    return i % 2 ? Opaque(101, 30, 61, 128) : Opaque(200, 10, 60, 255);
  });
}

std::vector<FitCase> Cases() {
  std::vector<FitCase> cases;
  for (const std::uint8_t alpha : kAlphas) {
    const Colour cell = alpha >= 128 ? RGBColour(10, 20, 30) : kTransparent;
    cases.push_back({"1 × 1 at alpha " + std::to_string(alpha),
                     Made(1, 1, [&](int, int) { return Opaque(10, 20, 30, alpha); }),
                     {{0, 0, cell}, {31, 31, cell}, {17, 4, cell}}});
  }
  // Each pixel repeated over 2 × 2 cells.
  const Rgba p35 = Pattern(3, 5);
  const Colour c35 = p35.alpha >= 128 ? RGBColour(p35.red, p35.green, p35.blue) : kTransparent;
  cases.push_back({"16 × 16, enlarged",
                   Made(16, 16, Pattern),
                   {{6, 10, c35}, {7, 10, c35}, {6, 11, c35}, {7, 11, c35}}});
  cases.push_back({"32 × 32, pixel for pixel",
                   Made(32, 32, Pattern),
                   {{0, 0, kTransparent},              // alpha 0
                    {1, 0, kTransparent},              // alpha 127
                    {2, 0, RGBColour(27, 5, 253)},     // alpha 128
                    {3, 0, RGBColour(34, 5, 252)}}});  // alpha 255
  // 48 pixels over 32 cells: an even cell takes one pixel, an odd cell two (cell 1 takes pixels
  // 1 and 2, cell 2 pixel 3, cell 3 pixels 4 and 5).
  cases.push_back({"48 × 48, reduced", Made(48, 48, Pattern), {}});
  cases.push_back({"48 × 48, half opaque and fewer",
                   Made(48, 48,
                        [](int x, int y) {
                          if ((x == 1 && y == 1) || (x == 3 && y == 3) || (x == 4 && y == 4))
                            return Opaque(100, 7, 9);
                          if (x == 2 && y == 2) return Opaque(201, 8, 9, 128);
                          return Rgba{1, 2, 3, 127};
                        }),
                   {{1, 1, RGBColour(151, 8, 9)},  // 2 of 4 opaque; 150.5 rounds up
                    {2, 2, RGBColour(100, 7, 9)},  // its one pixel
                    {3, 3, kTransparent},          // 1 of 4
                    {0, 0, kTransparent}}});
  cases.push_back({"256 × 256, averaged",
                   Blocks(),
                   {{0, 0, kTransparent},               // k = 0
                    {1, 0, kTransparent},               // k = 1 of 64
                    {31, 0, kTransparent},              // k = 31
                    {0, 1, RGBColour(151, 20, 61)},     // k = 32: 16 of each; 150.5, 60.5
                    {1, 1, RGBColour(152, 20, 60)},     // k = 33: 17 and 16; 152.0, 19.7, 60.48
                    {0, 2, RGBColour(151, 20, 61)}}});  // k = 64
  // Wide: two columns to a cell, each row repeated over two cells.
  cases.push_back({"64 × 16, not square",
                   Made(64, 16,
                        [](int x, int y) {
                          return Rgba{std::uint8_t(4 * x), std::uint8_t(16 * y),
                                      std::uint8_t(x % 2 ? 0 : 255), kAlphas[(x / 2 + y) % 4]};
                        }),
                   {{0, 0, kTransparent},               // columns 0 and 1 of row 0, alpha 0
                    {2, 0, RGBColour(18, 0, 128)},      // columns 4 and 5 of row 0, alpha 128
                    {5, 3, RGBColour(42, 16, 128)}}});  // columns 10 and 11 of row 1
  cases.push_back({"33 × 31, odd sizes", Made(33, 31, Pattern), {}});
  cases.push_back({"1000 × 3, a long strip", Made(1000, 3, Pattern), {}});
  return cases;
}

TEST(FitPictureToCells, EachPictureGivesTheCellsOfTheRule) {
  for (const FitCase& c : Cases()) {
    const RgbaPicture& p = c.picture;
    const Raster cells = FitPictureToCells(p.width, p.height, p.bytes(), kTransparent);
    ASSERT_EQ(cells.width(), 32) << c.what;
    ASSERT_EQ(cells.height(), 32) << c.what;
    const Raster expected = ExpectedCells(p, kTransparent);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (cells.pixel(x, y) != expected.pixel(x, y) && ++wrong <= 3)
          ADD_FAILURE() << c.what << ": cell " << x << "," << y << " is " << std::hex
                        << cells.pixel(x, y) << ", the rule gives " << expected.pixel(x, y);
    for (const FixedCell& f : c.fixed)
      EXPECT_EQ(cells.pixel(f.cx, f.cy), f.colour)
          << c.what << ": cell " << f.cx << "," << f.cy << std::hex;
  }
}

TEST(FitPictureToCells, PixelsThatDoNotMatchTheSizeAreRefused) {
  const std::vector<std::uint8_t> four(16, 255);  // 2 × 2 pixels
  EXPECT_NO_THROW(FitPictureToCells(2, 2, four, kTransparent));
  EXPECT_NO_THROW(FitPictureToCells(4, 1, four, kTransparent));
  for (const auto& [width, height] : {std::pair{0, 2}, {2, 0}, {-2, -2}, {3, 1}, {2, 3}, {1, 3}})
    EXPECT_THROW(FitPictureToCells(width, height, four, kTransparent), std::invalid_argument)
        << width << " × " << height;
}

}  // namespace
