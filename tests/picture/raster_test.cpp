#include "picture/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/picture_rows.h"

namespace {

// Every pixel that differs between the two rasters lies within `bounds`.
bool ChangesWithin(const Raster& before, const Raster& after, const PixelBounds& bounds) {
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y) &&
          (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom))
        return false;
  return true;
}

int CountOf(const Raster& r, Colour c) {
  int n = 0;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      n += r.pixel(x, y) == c;
  return n;
}

TEST(Raster, NewRasterIsWhiteAndReadsOutsideGiveNoColour) {
  Raster r(3, 2);
  EXPECT_EQ(r.pixel(0, 0), clWhite);
  EXPECT_EQ(r.pixel(2, 1), clWhite);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}})
    EXPECT_EQ(r.pixel(x, y), NoColour) << x << "," << y;
  EXPECT_TRUE(Raster().isEmpty());
  EXPECT_TRUE(Raster(-5, 10).isEmpty());
  EXPECT_EQ(Raster().pixel(0, 0), NoColour);
}

TEST(Raster, ColoursReadBackUnchangedAndNoColourPaintsBlack) {
  Raster r(2, 1);
  r.setPixel(0, 0, 0x123456);
  EXPECT_EQ(r.pixel(0, 0), 0x123456u);
  r.setPixel(1, 0, NoColour);
  EXPECT_EQ(r.pixel(1, 0), clBlack);
  r.brush.colour = NoColour;
  r.fillRect(0, 0, 2, 1);
  EXPECT_EQ(CountOf(r, clBlack), 2);
}

TEST(Raster, FillRectExcludesRightAndBottomAndClips) {
  Raster r(6, 4);
  r.brush.colour = clBlack;
  r.fillRect(1, 1, 3, 3);
  EXPECT_EQ(Picture(r), (std::vector<std::string>{"......", ".kk...", ".kk...", "......"}));
  r.fillRect(4, 3, 2, 1);  // reversed: nothing
  r.fillRect(INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX);
  EXPECT_EQ(CountOf(r, clBlack), 4);
  r.fillRect(5, -100, INT_MAX, INT_MAX);
  EXPECT_EQ(Picture(r), (std::vector<std::string>{".....k", ".kk..k", ".kk..k", ".....k"}));
}

TEST(Raster, ThinLinesLeaveOutTheEndPoint) {
  Raster r(5, 5);
  r.moveTo(0, 0);
  r.lineTo(4, 4);
  r.moveTo(4, 0);
  r.lineTo(4, 3);
  EXPECT_EQ(Picture(r), (std::vector<std::string>{"k...k", ".k..k", "..k.k", "...k.", "....."}));
  Raster g(5, 1);
  g.moveTo(0, 0);
  g.lineTo(0, 0);  // zero length: nothing
  EXPECT_EQ(CountOf(g, clBlack), 0);
}

// Rows and columns in both directions, in the pen's colour whatever the brush holds.
TEST(Raster, ThinRowsAndColumnsLeaveOutTheEndPointEitherWay) {
  Raster r(6, 6);
  r.brush.colour = clRed;
  r.moveTo(1, 0);
  r.lineTo(5, 0);
  r.moveTo(4, 2);
  r.lineTo(0, 2);
  r.moveTo(0, 1);
  r.lineTo(0, 5);
  r.moveTo(5, 5);
  r.lineTo(5, 1);
  r.moveTo(-3, 7);  // a row below the raster
  r.lineTo(9, 7);
  EXPECT_EQ(Picture(r),
            (std::vector<std::string>{".kkkk.", "k.....", "kkkkkk", "k....k", "k....k", ".....k"}));
  EXPECT_EQ(r.brush.colour, clRed);
}

// One pixel per step along the longer axis, the offset across rounded to nearest with halves
// away from the start; from far outside, only the steps that cross the raster.
TEST(Raster, ThinLinesTakeTheNearestPixelOfEachStepAndOnlyTouchTheirCrossing) {
  const struct {
    int x1, y1, x2, y2;
    std::vector<std::string> painted;
  } cases[] = {
      // Exact half steps at x = 1 and x = 3, either way along the line.
      {0, 0, 4, 2, {"k...", ".kk.", "...k", "...."}},
      {4, 2, 0, 0, {".k..", "..kk", "....", "...."}},
      {INT_MIN, 1, INT_MAX, 1, {"....", "kkkk", "....", "...."}},
      {2, INT_MAX, 2, INT_MIN, {"..k.", "..k.", "..k.", "..k."}},
      // From corner to corner of the coordinates: the diagonal x = y, and the line x + y = -1,
      // which misses the raster.
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {"k...", ".k..", "..k.", "...k"}},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN, {"k...", ".k..", "..k.", "...k"}},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, {"....", "....", "....", "...."}},
      {INT_MIN + 1, INT_MIN, INT_MAX, INT_MAX - 1, {".k..", "..k.", "...k", "...."}},
  };
  for (const auto& c : cases) {
    Raster r(4, 4);
    r.moveTo(c.x1, c.y1);
    r.lineTo(c.x2, c.y2);
    EXPECT_EQ(Picture(r), c.painted) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Raster, WidePenCoversPixelsWithinHalfItsWidth) {
  Raster r(12, 9);
  r.pen.width = 4;
  r.moveTo(3, 4);
  r.lineTo(8, 4);
  // Radius 2 around the segment (3,4)-(8,4), round caps.
  EXPECT_EQ(Picture(r), (std::vector<std::string>{
                            "............",
                            "............",
                            "...kkkkkk...",
                            "..kkkkkkkk..",
                            ".kkkkkkkkkk.",
                            "..kkkkkkkk..",
                            "...kkkkkk...",
                            "............",
                            "............",
                        }));
}

// Every pixel within half the pen's width of the segment, and no other, for segments of every
// direction, inside and reaching far outside the raster.
TEST(Raster, WidePenCoversExactlyThePixelsWithinHalfItsWidth) {
  const struct {
    int width, x1, y1, x2, y2;
  } lines[] = {
      {8, 4, 4, 20, 12},     {8, 20, 12, 4, 4},    {8, 4, 4, 4, 4},       {7, 3, 30, 29, 2},
      {8, -40, 5, 60, 9},    {8, 12, 12, 12, -50}, {5, 0, 0, 31, 31},     {8, 36, 4, 36, 28},
      {8, -12, -12, 20, 20}, {3, 31, 0, 0, 17},    {8, 1000, 1000, 4, 4}, {9, 16, 3, 17, 30},
  };
  for (const auto& l : lines) {
    Raster r(32, 32);
    r.pen.width = l.width;
    r.moveTo(l.x1, l.y1);
    r.lineTo(l.x2, l.y2);
    const double radius = l.width / 2.0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Distance to the segment, worked out here on its own.
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const double length2 = dx * dx + dy * dy;
        const double t =
            length2 == 0 ? 0 : std::clamp(((x - l.x1) * dx + (y - l.y1) * dy) / length2, 0.0, 1.0);
        const double ex = x - (l.x1 + t * dx), ey = y - (l.y1 + t * dy);
        const bool within = ex * ex + ey * ey <= radius * radius;
        ASSERT_EQ(r.pixel(x, y) == clBlack, within)
            << x << "," << y << " of " << l.x1 << "," << l.y1 << "-" << l.x2 << "," << l.y2;
      }
    }
  }
}

TEST(Raster, CellLineRuleTakesBothCellsWhereTheSegmentPassesBetween) {
  // A line through cell centres with an 8-pixel pen takes the cells whose centre it covers:
  // from cell (0, 0) to cell (2, 1), both (1, 0) and (1, 1) are taken.
  Raster r(24, 16);
  r.pen.width = 8;
  r.moveTo(4, 4);
  r.lineTo(20, 12);
  std::string taken;
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 3; ++cx)
      taken += PictureChar(r.pixel(8 * cx + 4, 8 * cy + 4));
  EXPECT_EQ(taken,
            "kk."
            ".kk");
}

TEST(Raster, RectangleThroughCornersInEitherOrder) {
  const std::vector<std::string> expected{".......", ".kkkkk.", ".krrrk.", ".kkkkk.", "......."};
  for (auto [x1, y1, x2, y2] :
       std::vector<std::array<int, 4>>{{1, 1, 5, 3}, {5, 3, 1, 1}, {1, 3, 5, 1}, {5, 1, 1, 3}}) {
    Raster r(7, 5);
    r.brush.colour = clRed;
    r.rectangle(x1, y1, x2, y2);
    EXPECT_EQ(Picture(r), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST(Raster, EllipseInscribedInTheCorners) {
  Raster r(11, 11);
  r.brush.colour = clRed;
  r.ellipse(0, 0, 10, 10);
  EXPECT_EQ(r.pixel(5, 5), clRed);     // centre: interior
  EXPECT_EQ(r.pixel(0, 5), clBlack);   // on the path
  EXPECT_EQ(r.pixel(10, 5), clBlack);  // the far corner's side is on the path too
  EXPECT_EQ(r.pixel(5, 0), clBlack);
  EXPECT_EQ(r.pixel(0, 0), clWhite);  // corners of the box lie outside
  EXPECT_EQ(r.pixel(10, 10), clWhite);
  Raster reversed(11, 11);
  reversed.brush.colour = clRed;
  reversed.ellipse(10, 10, 0, 0);
  EXPECT_TRUE(SamePixels(r, reversed));
}

TEST(Raster, DrawingAFigureAgainInWhiteErasesItExactly) {
  // The rubber band: silver figure, then the same figure in white leaves a white raster.
  Raster r(257, 257);
  r.pen.width = 8;
  for (int figure = 0; figure < 3; ++figure) {
    r.pen.colour = clSilver;
    r.brush.colour = clSilver;
    if (figure == 0) r.rectangle(12, 20, 252, 260);
    if (figure == 1) r.ellipse(-12, 28, 100, 300);
    if (figure == 2) (r.moveTo(4, 252), r.lineTo(180, 20));
    EXPECT_GT(CountOf(r, clSilver), 0);
    r.pen.colour = clWhite;
    r.brush.colour = clWhite;
    if (figure == 0) r.rectangle(12, 20, 252, 260);
    if (figure == 1) r.ellipse(-12, 28, 100, 300);
    if (figure == 2) (r.moveTo(4, 252), r.lineTo(180, 20));
    EXPECT_EQ(CountOf(r, clWhite), 257 * 257) << figure;
  }
}

// A raster keeps the last ellipse it drew for drawing it again; the next ellipse, whether the
// same or nearly so, must come out as on a raster that never drew the first.
TEST(Raster, AnEllipseAfterAnotherIsDrawnAsOnAFreshRaster) {
  const struct {
    const char* change;
    int x1, y1, x2, y2, pen;  // the second figure; the first is 12,20 - 140,100 with pen 8
    Colour penColour, brushColour;
  } cases[] = {
      {"the same in white", 12, 20, 140, 100, 8, clWhite, clWhite},
      {"the same in other colours", 12, 20, 140, 100, 8, clRed, clNavy},
      {"a narrower pen", 12, 20, 140, 100, 3, clSilver, clSilver},
      {"a 1-pixel pen", 12, 20, 140, 100, 1, clWhite, clWhite},
      {"the corners swapped", 140, 100, 12, 20, 8, clWhite, clWhite},
      {"one corner a pixel on", 12, 20, 141, 100, 8, clWhite, clWhite},
      {"the other corner a pixel up", 12, 19, 140, 100, 8, clWhite, clWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Raster drawn(150, 110);
    drawn.pen = {clSilver, 8};
    drawn.brush.colour = clSilver;
    drawn.ellipse(12, 20, 140, 100);
    Raster fresh(150, 110);
    fresh.draw(0, 0, drawn);
    drawn.takeChanges();
    fresh.takeChanges();
    for (Raster* r : {&drawn, &fresh}) {
      r->pen = {c.penColour, c.pen};
      r->brush.colour = c.brushColour;
      r->ellipse(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_EQ(Picture(drawn), Picture(fresh));
    EXPECT_EQ(drawn.takeChanges(), fresh.takeChanges());
  }
}

TEST(Raster, HostileFiguresStayInsideTheRaster) {
  Raster r(16, 16);
  r.pen.width = INT_MAX;
  r.brush.colour = clRed;
  r.rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  r.ellipse(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
  r.moveTo(INT_MIN, INT_MAX);
  r.lineTo(INT_MAX, INT_MIN);
  EXPECT_EQ(r.width(), 16);
  EXPECT_EQ(CountOf(r, clBlack) + CountOf(r, clRed), 256);
  Raster thin(8, 8);
  thin.pen.width = -3;  // counts as 1
  thin.rectangle(-1000000, 3, 1000000, 3);
  EXPECT_EQ(Picture(thin)[3], "kkkkkkkk");
}

TEST(Raster, FloodFillSurfaceIsFourConnected) {
  Raster r(5, 5);
  r.brush.colour = clSilver;
  // Two silver blocks that touch only at a corner, and one joined by a side.
  r.fillRect(0, 0, 2, 2);
  r.fillRect(2, 2, 4, 4);
  r.fillRect(4, 2, 5, 3);
  r.brush.colour = clBlack;
  r.floodFillSurface(3, 3, clSilver);
  EXPECT_EQ(Picture(r), (std::vector<std::string>{"ss...", "ss...", "..kkk", "..kk.", "....."}));
  EXPECT_EQ(CountOf(r, clSilver), 4);
}

// Nothing changes, and the raster keeps sharing its pixels with a copy taken before.
TEST(Raster, FloodFillDoesNothingOutsideOnAnotherColourOrWithTheColourItself) {
  // A white U in silver: the fill of its bottom row reaches both arms.
  Raster u(5, 4, clSilver);
  u.brush.colour = clWhite;
  u.fillRect(0, 0, 1, 4);
  u.fillRect(4, 0, 5, 4);
  u.fillRect(0, 3, 5, 4);
  const struct {
    const char* name;
    Raster raster;
    int x, y;
    Colour colour, brush;
  } cases[] = {
      {"right of the raster", Raster(4, 4), 4, 0, clWhite, clBlack},
      {"far outside", Raster(4, 4), -1, 260, clWhite, clBlack},
      {"another colour", Raster(4, 4), 0, 0, clSilver, clBlack},
      {"NoColour outside", Raster(4, 4), -1, 0, NoColour, clBlack},
      {"NoColour far outside", Raster(4, 4), INT_MAX, INT_MIN, NoColour, clBlack},
      {"an empty raster", Raster(), 0, 0, NoColour, clBlack},
      {"an empty raster, outside", Raster(), 3, -2, NoColour, clBlack},
      {"the brush is the colour filled", u, 2, 3, clWhite, clWhite},
  };
  for (const auto& c : cases) {
    Raster filled = c.raster;
    filled.brush.colour = c.brush;
    filled.floodFillSurface(c.x, c.y, c.colour);
    EXPECT_TRUE(SamePixels(filled, c.raster)) << c.name;
    EXPECT_TRUE(c.raster.isEmpty() || filled.sharesPixelsWith(c.raster)) << c.name;
  }
}

TEST(Raster, FloodFillOfAMazeReachesEveryJoinedPixel) {
  // A serpentine path: each row joined to the next at alternating ends.
  Raster r(9, 9, clBlack);
  r.brush.colour = clWhite;
  for (int y = 0; y < 9; y += 2)
    r.fillRect(0, y, 9, y + 1);
  for (int y = 1; y < 9; y += 2)
    r.fillRect(y % 4 == 1 ? 8 : 0, y, y % 4 == 1 ? 9 : 1, y + 1);
  r.brush.colour = clRed;
  r.floodFillSurface(0, 0, clWhite);
  EXPECT_EQ(CountOf(r, clWhite), 0);
  EXPECT_EQ(CountOf(r, clRed), 5 * 9 + 4);
}

// The flood fill against a plain breadth-first search, on speckled pictures whose widths fall on
// both sides of the sixteen-pixel steps in which rows are searched.
TEST(Raster, FloodFillPaintsWhatAPlainSearchReaches) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 400; ++round) {
    const int width = 1 + static_cast<int>(random() % 70);
    const int height = 1 + static_cast<int>(random() % 40);
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (random() % 100 < 30) picture.setPixel(x, y, random() % 2 ? clNavy : clRed);
    const int seedX = static_cast<int>(random() % width);
    const int seedY = static_cast<int>(random() % height);
    const Colour target = picture.pixel(seedX, seedY);

    Raster expected = picture;
    std::vector<std::pair<int, int>> queue{{seedX, seedY}};
    expected.setPixel(seedX, seedY, clLime);
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const auto [x, y] = queue[i];
      for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        if (expected.pixel(nx, ny) != target) continue;
        expected.setPixel(nx, ny, clLime);
        queue.push_back({nx, ny});
      }
    }

    Raster filled = picture;
    filled.takeChanges();
    filled.brush.colour = clLime;
    filled.floodFillSurface(seedX, seedY, target);
    ASSERT_TRUE(SamePixels(filled, expected)) << "round " << round;
    EXPECT_TRUE(ChangesWithin(picture, filled, filled.takeChanges())) << "round " << round;
  }
}

// Copying reports exactly the pixels that differ, wherever they lie in a row.
TEST(Raster, DrawReportsExactlyTheDifferingSpan) {
  const Raster before(70, 3);
  for (int first = 0; first < 70; first += 3) {
    for (const int last : {first, first + 1, first + 16, first + 17, 69}) {
      if (last >= 70) continue;
      Raster source = before;
      source.setPixel(first, 1, clRed);
      source.setPixel(last, 1, clBlue);
      Raster target = before;
      target.takeChanges();
      target.draw(0, 0, source);
      EXPECT_EQ(target.takeChanges(), (PixelBounds{first, 1, last + 1, 2}))
          << first << ".." << last;
      EXPECT_TRUE(SamePixels(target, source));
    }
  }
}

// A wide pen around an ellipse covers the pixels within half its width of the ellipse itself;
// only pixels within 0.04 pixel of that edge may go either way. The interior takes the
// brush. Distances are measured here by sampling the ellipse densely.
TEST(Raster, WideEllipseCoversThePixelsWithinHalfThePenOfTheEllipse) {
  const struct {
    int width, x1, y1, x2, y2;
  } ellipses[] = {
      {8, 4, 4, 60, 44},  {8, 60, 44, 4, 4},  {8, 20, 12, 44, 28},   {8, 2, 30, 62, 34},
      {3, 10, 6, 50, 58}, {8, 28, 4, 36, 60}, {8, -30, -10, 40, 50}, {5, 12, 12, 21, 18},
  };
  for (const auto& e : ellipses) {
    SCOPED_TRACE(std::to_string(e.x1) + "," + std::to_string(e.y1) + " " + std::to_string(e.x2) +
                 "," + std::to_string(e.y2) + " pen " + std::to_string(e.width));
    Raster r(64, 64);
    r.pen = {clBlack, e.width};
    r.brush.colour = clRed;
    r.ellipse(e.x1, e.y1, e.x2, e.y2);
    const double cx = (e.x1 + e.x2) / 2.0, cy = (e.y1 + e.y2) / 2.0;
    const double a = std::abs(e.x2 - e.x1) / 2.0, b = std::abs(e.y2 - e.y1) / 2.0;
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i < 3000; ++i) {
      const double angle = 2 * std::numbers::pi * i / 3000;
      samples.push_back({cx + a * std::cos(angle), cy + b * std::sin(angle)});
    }
    const double radius = e.width / 2.0;
    int checked = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        double nearest = 1e9;
        for (const auto& [sx, sy] : samples)
          nearest = std::min(nearest, std::hypot(x - sx, y - sy));
        const double u = (x - cx) / a, v = (y - cy) / b;
        const Colour expected = nearest <= radius - 0.04   ? clBlack
                                : nearest <= radius + 0.04 ? NoColour  // either way
                                : u * u + v * v < 1        ? clRed
                                                           : clWhite;
        if (expected == NoColour) continue;
        ++checked;
        ASSERT_EQ(r.pixel(x, y), expected) << x << "," << y << " at " << nearest;
      }
    }
    EXPECT_GT(checked, 64 * 64 * 9 / 10);
  }
}

TEST(Raster, DrawCopiesClippedAndEmptySourceChangesNothing) {
  Raster target(4, 3);
  Raster source(3, 3, clRed);
  source.setPixel(0, 0, clBlue);
  target.draw(2, -1, source);
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"..rr", "..rr", "...."}));
  target.draw(INT_MAX, INT_MIN, source);
  target.draw(0, 0, Raster());
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"..rr", "..rr", "...."}));
}

TEST(Raster, CopiesShareStorageButBehaveAsIndependent) {
  Raster original(8, 8);
  Raster copy = original;
  EXPECT_TRUE(copy.sharesPixelsWith(original));
  copy.setPixel(1, 1, clRed);
  EXPECT_FALSE(copy.sharesPixelsWith(original));
  EXPECT_EQ(original.pixel(1, 1), clWhite);
  EXPECT_EQ(copy.pixel(1, 1), clRed);
  Raster third = copy;
  third.fillRect(2, 2, 8, 8);  // white over white: nothing to write, still shared
  EXPECT_TRUE(third.sharesPixelsWith(copy));
  third.brush.colour = clBlue;
  third.fillRect(0, 0, 8, 8);
  EXPECT_FALSE(third.sharesPixelsWith(copy));
  EXPECT_EQ(copy.pixel(0, 0), clWhite);
  EXPECT_EQ(third.pixel(7, 7), clBlue);
}

// A view repaints only what takeChanges reports: it must cover every changed pixel, stay within
// the raster, and start afresh after each call.
TEST(Raster, ChangesCoverEveryPixelAnOperationWrites) {
  Raster stored(40, 30, clWhite);
  stored.fillRect(0, 0, 40, 15);  // white on white
  stored.brush.colour = clNavy;
  stored.fillRect(5, 5, 9, 9);
  const struct {
    const char* operation;
    std::function<void(Raster&)> draw;
    PixelBounds within;  // where the reported bounds must lie
  } cases[] = {
      {"pixel", [](Raster& r) { r.setPixel(3, 4, clRed); }, {3, 4, 4, 5}},
      {"rectangle fill", [](Raster& r) { r.fillRect(-5, 2, 10, 6); }, {0, 2, 10, 6}},
      {"thin line", [](Raster& r) { r.moveTo(2, 2), r.lineTo(30, 20); }, {2, 2, 30, 20}},
      {"wide line",
       [](Raster& r) { r.pen.width = 8, r.moveTo(10, 10), r.lineTo(20, 12); },
       {6, 6, 25, 17}},
      {"rectangle outline",
       [](Raster& r) { r.pen.width = 8, r.rectangle(12, 12, 28, 20); },
       {8, 8, 33, 25}},
      {"filled ellipse",
       [](Raster& r) { r.brush.colour = clRed, r.pen.width = 8, r.ellipse(4, 4, 36, 26); },
       {0, 0, 41, 31}},
      {"ellipse off the edge", [](Raster& r) { r.ellipse(30, 20, 60, 50); }, {29, 19, 40, 30}},
      {"flood fill",
       [](Raster& r) { r.brush.colour = clRed, r.floodFillSurface(6, 6, clNavy); },
       {5, 5, 9, 9}},
      {"copy differing in one pixel",
       [&stored](Raster& r) {
         Raster changed = stored;
         changed.setPixel(17, 11, clRed);
         r.draw(0, 0, changed);
       },
       {17, 11, 18, 12}},
      {"copy of equal pixels", [&stored](Raster& r) { r.draw(0, 0, stored); }, {}},
      {"fill over its own colour",
       [](Raster& r) { r.brush.colour = clNavy, r.fillRect(5, 5, 9, 9); },
       {}},
      {"fill partly over its own colour",
       [](Raster& r) { r.brush.colour = clNavy, r.fillRect(5, 5, 12, 7); },
       {9, 5, 12, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    Raster raster = stored;
    raster.takeChanges();
    c.draw(raster);
    const PixelBounds changes = raster.takeChanges();
    EXPECT_TRUE(ChangesWithin(stored, raster, changes));
    if (c.within.isEmpty()) {
      EXPECT_TRUE(changes.isEmpty());
    } else {
      EXPECT_GE(changes.left, c.within.left);
      EXPECT_GE(changes.top, c.within.top);
      EXPECT_LE(changes.right, c.within.right);
      EXPECT_LE(changes.bottom, c.within.bottom);
    }
    EXPECT_TRUE(raster.takeChanges().isEmpty());
  }
}

}  // namespace
