// The edges of the readers' and the icon writer's rules, where a rule written with < instead of
// <=, or one offset instead of another, would still pass every ordinary file: a colour equally
// far from two table colours, an icon image at the largest side, and a bit-field bitmap whose
// pixel offset points into its masks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/icon/icon_reader.h"
#include "codecs/icon/icon_writer.h"
#include "codecs/reader_test_support.h"
#include "picture/composition.h"
#include "support/file_builders.h"
#include "support/picture_rows.h"

using namespace file_builders;
using reader_test::MessageOf;

namespace {

using Bytes8 = std::vector<std::uint8_t>;
using Rows = std::vector<std::vector<std::uint32_t>>;

// Colours exactly halfway between two table colours (RGB distance), and the lower index they
// go to.
struct Tie {
  const char* between;
  Colour colour;
  std::uint8_t index;
};
constexpr Tie kTies[] = {
    {"black 0 and maroon 1", RGBColour(64, 0, 0), 0},
    {"black 0 and navy 4", RGBColour(0, 0, 64), 0},
    {"maroon 1 and olive 3", RGBColour(128, 64, 0), 1},
    {"navy 4 and teal 6", RGBColour(0, 64, 128), 4},
    {"teal 6 and grey 8", RGBColour(64, 128, 128), 6},
    {"silver 7 and grey 8", RGBColour(160, 160, 160), 7},
};

TEST(RuleEdges, AColourEquallyFarFromTwoTableColoursGoesToTheLowerIndex) {
  for (const Tie& tie : kTies)
    EXPECT_EQ(NearestPaletteIndex(tie.colour), tie.index) << tie.between;

  // The same in the file Save writes: the first pixels of the top row hold the ties.
  Raster drawing(32, 32, clWhite);
  for (std::size_t i = 0; i < std::size(kTies); ++i)
    drawing.setPixel(static_cast<int>(i), 0, kTies[i].colour);
  const std::vector<std::uint8_t> file =
      IconFileImage(Icon(ComposeIconImage(drawing, clWhite, IconSize{})));
  const std::size_t topRow = 126 + 31 * 16;  // colour rows of 16 bytes, bottom-up
  for (std::size_t i = 0; i < std::size(kTies); ++i) {
    const std::uint8_t byte = file.at(topRow + i / 2);
    EXPECT_EQ(i % 2 == 0 ? byte >> 4 : byte & 0x0F, kTies[i].index) << kTies[i].between;
  }
}

// A 1-bit icon image of `width` × `height` white opaque pixels.
Bytes8 WhiteIcon(int width, int height) {
  IconImageFields s;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = 1;
  s.palette = {clBlack, clWhite};
  const Rows ones(height, std::vector<std::uint32_t>(width, 1));
  const Rows zeros(height, std::vector<std::uint32_t>(width, 0));
  s.colourRows = PackRows(ones, 1);
  s.maskRows = PackRows(zeros, 1);
  return BuildIco({Entry(BuildIconImage(s), 2, 0)});
}

TEST(RuleEdges, AnIconImageOfTheLargestSideIsAccepted) {
  const struct { int width, height; } sides[] = {{1, 1024}, {1024, 1}, {1024, 1024}};
  for (const auto& side : sides) {
    SCOPED_TRACE(::testing::Message() << side.width << " × " << side.height);
    const Bytes8 file = WhiteIcon(side.width, side.height);
    MemorySource source(file);
    Icon icon;
    ASSERT_EQ(MessageOf([&] { icon = ReadIcon(source, {}, kTrueColourDisplay); }), "no error");
    EXPECT_EQ(icon.image().colour.pixel(0, 0), clWhite);
    EXPECT_EQ(icon.image().colour.pixel(31, 31), clWhite);
    EXPECT_EQ(icon.image().mask.pixel(31, 31), clBlack);
  }
}

// Behind a 40-byte header the three masks take 12 bytes before the pixels; an offset pointing
// among them is not where the pixels are.
TEST(RuleEdges, ABitFieldBitmapWithItsOffsetInsideTheMasksIsReadFromAfterThem) {
  const struct {
    std::uint16_t bits;
    std::array<std::uint32_t, 3> masks;
    Rows pixels;  // red, lime / blue, white
  } depths[] = {
      {16, {0xF800, 0x07E0, 0x001F}, {{0xF800, 0x07E0}, {0x001F, 0xFFFF}}},
      {32, {0xFF0000, 0x00FF00, 0x0000FF}, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}},
  };
  for (const auto& depth : depths) {
    for (const std::uint32_t offset : {14u + 40, 14u + 40 + 4, 14u + 40 + 8, 14u + 40 + 11}) {
      SCOPED_TRACE(::testing::Message() << depth.bits << " bits, offset " << offset);
      BmpFields s;
      s.bitsPerPixel = depth.bits;
      s.compression = 3;
      s.masks = depth.masks;
      s.width = 2;
      s.height = 2;
      s.pixels = PackRows(depth.pixels, depth.bits);
      s.pixelDataOffset = offset;
      const Bytes8 file = BuildBmp(s);
      MemorySource source(file);
      EXPECT_EQ(Picture(ReadBitmap(source, 2, 2), kNoBackground),
                (std::vector<std::string>{"rl", "bw"}));
    }
  }
}

}  // namespace
