/*
 * Checks the pictures drawn for the buttons by calling each drawing function and reading pixels
 * from the Raster it returns. One table, GlyphCases, feeds both the parameterised Glyph suite,
 * which checks size, palette and background corners, and the CommandGlyph test, which compares the
 * two halves of the 32-pixel-wide sheets. ToolGlyph has its own table of single pixels that tell
 * outlined shapes from filled ones.
 */
#include "window/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "picture/colour.h"

namespace {

struct GlyphCase {
  std::string name;
  Raster (*draw)();
  int width;
  int height;
  Colour transparent;
  // These must occur, but the list need not be complete: other colours pass as long as they belong
  // to the standard palette.
  std::vector<Colour> colours;  // colours its picture names
};

// The static is built on the first call, so the table is ready whichever of its users asks first.
const std::vector<GlyphCase>& GlyphCases() {
  static const std::vector<GlyphCase> cases{
      {"Save", SaveGlyph, 32, 16, clOlive, {clRed, clWhite, clNavy}},
      {"Open", OpenGlyph, 32, 16, clPurple, {clYellow}},
      {"Undo", UndoGlyph, 32, 16, clOlive, {clRed}},
      {"New", NewGlyph, 32, 16, clOlive, {clWhite, clYellow}},
      {"Draw", DrawGlyph, 28, 28, clWhite, {clBlue, clYellow}},
      {"Line", LineGlyph, 28, 28, clWhite, {clNavy}},
      {"Rect", RectGlyph, 28, 28, clWhite, {clNavy}},
      {"Box", BoxGlyph, 28, 28, clWhite, {clNavy}},
      {"Oval", OvalGlyph, 28, 28, clWhite, {clNavy}},
      {"Oval2", Oval2Glyph, 28, 28, clWhite, {clNavy}},
      {"Fill", FillGlyph, 28, 28, clWhite, {clGray, clRed}},
  };
  return cases;
}

bool IsStandardColour(Colour c) {
  return std::find(kStandardPalette.begin(), kStandardPalette.end(), c) != kStandardPalette.end();
}

// The right and bottom edges are exclusive: (16, 0, 32, 16) reads columns 16 to 31, the second
// picture of a command sheet.
std::set<Colour> ColoursIn(const Raster& r, int left, int top, int right, int bottom) {
  std::set<Colour> colours;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      colours.insert(r.pixel(x, y));
  return colours;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GlyphCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const GlyphCase& c, std::ostream* os) {
  *os << c.name;
}

class Glyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, HasItsSizeTransparentCornerStandardColoursAndItsPicture) {
  const GlyphCase& c = GetParam();
  const Raster glyph = c.draw();
  // Fatal checks, because the pixel reads below take their limits from the table and not from the
  // raster.
  ASSERT_EQ(glyph.width(), c.width);
  ASSERT_EQ(glyph.height(), c.height);
  EXPECT_EQ(glyph.pixel(0, c.height - 1), c.transparent);

  const std::set<Colour> colours = ColoursIn(glyph, 0, 0, c.width, c.height);
  for (Colour colour : colours)
    EXPECT_TRUE(IsStandardColour(colour)) << std::hex << colour;
  for (Colour named : c.colours)
    EXPECT_TRUE(colours.count(named)) << std::hex << named;
}

// The transparent colour is the background: every corner of each picture on the sheet shows it.
TEST_P(Glyph, DrawingStandsOnTheTransparentColour) {
  const GlyphCase& c = GetParam();
  const Raster glyph = c.draw();
  const int size = c.height;  // command sheets hold square pictures side by side
  // A 32 by 16 sheet is visited at left = 0 and 16, a 28 by 28 picture only at 0.
  for (int left = 0; left < c.width; left += size) {
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(glyph.pixel(left + x, y), c.transparent)
          << "picture at " << left << ": " << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, Glyph, testing::ValuesIn(GlyphCases()),
                         [](const testing::TestParamInfo<GlyphCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique, which limits what the table's names may be.
                           return info.param.name;
                         });

// The second picture of a command button is a greyed copy of the first: grey where the first
// is black or red, otherwise only the background and the white of the embossing.
TEST(CommandGlyph, DisabledPictureIsAGreyedCopy) {
  for (const GlyphCase& c : GlyphCases()) {
    if (c.width != 32) continue;
    SCOPED_TRACE(c.name);
    const Raster glyph = c.draw();
    // The sets must be equal, so a second picture lacking any of the three colours fails too.
    EXPECT_EQ(ColoursIn(glyph, 16, 0, 32, 16), (std::set<Colour>{c.transparent, clGray, clWhite}));
    int dark = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (glyph.pixel(x, y) != clBlack && glyph.pixel(x, y) != clRed) continue;
        ++dark;
        EXPECT_EQ(glyph.pixel(16 + x, y), clGray) << x << "," << y;
      }
    }
    // Without a black or red pixel in the first picture the loop would compare nothing and still
    // pass.
    EXPECT_GT(dark, 0);
  }
}

struct PixelCase {
  std::string where;
  Raster (*draw)();
  int x, y;
  Colour colour;
};

TEST(ToolGlyph, ShapesAreOutlinedOrFilledAndTheLineRises) {
  // The three points on the line all satisfy x + y = 27, the rising diagonal of a 28-pixel square:
  // 5 + 22, 22 + 5 and 13 + 14. The points (6, 6) and (21, 21) lie well off it on either side, so
  // a falling line would fail.
  const std::vector<PixelCase> cases{
      {"filled disc centre", Oval2Glyph, 13, 13, clNavy},
      {"circle outline centre", OvalGlyph, 13, 13, clWhite},
      {"circle outline left edge", OvalGlyph, 5, 13, clNavy},
      {"filled square centre", BoxGlyph, 13, 13, clNavy},
      {"square outline centre", RectGlyph, 13, 13, clWhite},
      {"square outline top-left corner", RectGlyph, 5, 5, clNavy},
      {"line bottom-left end", LineGlyph, 5, 22, clNavy},
      {"line top-right end", LineGlyph, 22, 5, clNavy},
      {"line middle", LineGlyph, 13, 14, clNavy},
      {"line leaves the top-left empty", LineGlyph, 6, 6, clWhite},
      {"line leaves the bottom-right empty", LineGlyph, 21, 21, clWhite},
  };
  for (const PixelCase& c : cases)
    EXPECT_EQ(c.draw().pixel(c.x, c.y), c.colour) << c.where;
}

}  // namespace
