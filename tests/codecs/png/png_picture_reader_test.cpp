// A PNG that is a picture (a .png file, the clipboard): decoded by our PNG codec with its limits
// whatever its colour type, and fitted to the drawing's cells. Each PNG is made in the test with
// libpng's own writer, and the RGBA picture it holds is worked out from how it was made.
#include "codecs/png/png_picture_reader.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <string>
#include <vector>

#include "codecs/file_error.h"
#include "codecs/reader_test_support.h"
#include "support/child_process.h"
#include "support/png_builder.h"
#include "support/resident_memory.h"
#include "support/rgba_picture.h"

using namespace png_builder;
using reader_test::MessageOf;
using rgba_picture::ExpectedCells;
using rgba_picture::Made;
using rgba_picture::Rgba;
using rgba_picture::RgbaPicture;

namespace {

constexpr Colour kTransparent = clTeal;

// A PNG and the picture it holds.
struct PngCase {
  std::string what;
  PngFields png;
  RgbaPicture picture;
};

Rgba Pattern(int x, int y) {
  static constexpr std::uint8_t kAlphas[] = {0, 127, 128, 255};
  return {std::uint8_t(30 + (x * 5 + y * 11) % 220), std::uint8_t((x * y + 7) % 256),
          std::uint8_t(250 - (x + 3 * y) % 190), kAlphas[(x + y + y / 2) % 4]};
}

PngCase RgbaCase(std::string what, int width, int height, int bitDepth = 8,
                 bool interlaced = false) {
  PngCase c{std::move(what), {}, Made(width, height, Pattern)};
  c.png.width = width;
  c.png.height = height;
  c.png.bitDepth = bitDepth;
  c.png.interlaced = interlaced;
  const std::uint16_t scale = bitDepth == 16 ? 257 : 1;
  for (const Rgba& p : c.picture.pixels)
    for (const std::uint8_t v : {p.red, p.green, p.blue, p.alpha})
      c.png.samples.push_back(v * scale);
  return c;
}

// The 16 standard colours at `bitDepth` 4 or 8, entries 0 to 3 at alphas 0, 127, 128 and 255
// (tRNS), the rest opaque.
PngCase PaletteCase(std::string what, int width, int height, int bitDepth) {
  static constexpr std::uint8_t kAlphas[] = {0, 127, 128, 255};
  PngCase c{std::move(what), {}, {}};
  c.png.width = width;
  c.png.height = height;
  c.png.colourType = PNG_COLOR_TYPE_PALETTE;
  c.png.bitDepth = bitDepth;
  c.png.palette.assign(kStandardPalette.begin(), kStandardPalette.end());
  c.png.paletteAlpha.assign(std::begin(kAlphas), std::end(kAlphas));
  c.picture = Made(width, height, [&](int x, int y) {
    const int index = (x + 3 * y) % 16;
    c.png.samples.push_back(static_cast<std::uint16_t>(index));
    const Colour colour = kStandardPalette[index];
    return Rgba{RedOf(colour), GreenOf(colour), BlueOf(colour),
                index < 4 ? kAlphas[index] : std::uint8_t(255)};
  });
  return c;
}

// Grey at 8 bits, with alpha when `withAlpha`.
PngCase GreyCase(std::string what, int width, int height, bool withAlpha) {
  PngCase c{std::move(what), {}, {}};
  c.png.width = width;
  c.png.height = height;
  c.png.colourType = withAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
  c.picture = Made(width, height, [&](int x, int y) {
    const std::uint8_t level = static_cast<std::uint8_t>((x * 9 + y * 4) % 256);
    const std::uint8_t alpha = withAlpha ? Pattern(x, y).alpha : 255;
    c.png.samples.push_back(level);
    if (withAlpha) c.png.samples.push_back(alpha);
    return Rgba{level, level, level, alpha};
  });
  return c;
}

Raster ReadDrawing(const Bytes& png) {
  MemorySource source(png);
  return ReadPngDrawing(source, kTransparent);
}

std::string ReadMessage(const Bytes& bytes) {
  return MessageOf([&] { ReadDrawing(bytes); });
}

TEST(PngPicture, EveryKindAndSizeGivesTheCellsOfItsPicture) {
  const std::vector<PngCase> cases = {
      RgbaCase("1 × 1", 1, 1),
      RgbaCase("16 × 16", 16, 16),
      RgbaCase("32 × 32", 32, 32),
      RgbaCase("48 × 48", 48, 48),
      RgbaCase("256 × 256", 256, 256),
      RgbaCase("100 × 20, not square", 100, 20),
      RgbaCase("1024 × 1024, the largest", 1024, 1024),
      RgbaCase("48 × 48, 16-bit", 48, 48, 16),
      RgbaCase("40 × 40, interlaced", 40, 40, 8, true),
      PaletteCase("32 × 32 palette of 8 bits", 32, 32, 8),
      PaletteCase("64 × 64 palette of 8 bits", 64, 64, 8),
      PaletteCase("20 × 20 palette of 4 bits", 20, 20, 4),
      GreyCase("32 × 32 grey", 32, 32, false),
      GreyCase("48 × 48 grey with alpha", 48, 48, true),
      GreyCase("16 × 16 grey with alpha", 16, 16, true),
  };
  for (const PngCase& c : cases) {
    const Bytes png = BuildPng(c.png);
    MemorySource source(png);
    const PngPicture read = ReadPngPicture(source);
    ASSERT_EQ(read.width, c.picture.width) << c.what;
    ASSERT_EQ(read.height, c.picture.height) << c.what;
    EXPECT_TRUE(read.rgba == c.picture.bytes()) << c.what;
    EXPECT_TRUE(SamePixels(ReadDrawing(png), ExpectedCells(c.picture, kTransparent))) << c.what;
  }
  // A palette colour at alpha 128 is opaque, at 127 transparent.
  const Raster palette = ReadDrawing(BuildPng(PaletteCase("", 32, 32, 8).png));
  EXPECT_EQ(palette.pixel(0, 0), kTransparent);         // entry 0, alpha 0
  EXPECT_EQ(palette.pixel(1, 0), kTransparent);         // entry 1, alpha 127
  EXPECT_EQ(palette.pixel(2, 0), kStandardPalette[2]);  // entry 2, alpha 128
  EXPECT_EQ(palette.pixel(3, 0), kStandardPalette[3]);  // entry 3, alpha 255
  EXPECT_EQ(palette.pixel(0, 1), kStandardPalette[3]);  // entry 3
  EXPECT_EQ(palette.pixel(4, 0), kStandardPalette[4]);  // no alpha
}

// A PNG of raw chunks: its signature, an IHDR, an IDAT of `rows` (filter bytes included), IEND.
Bytes RawPng(std::uint32_t width, std::uint32_t height, const Bytes& rows) {
  Bytes png = PngSignature();
  AppendChunk(png, "IHDR", IhdrData(width, height));
  AppendChunk(png, "IDAT", Deflated(rows));
  AppendChunk(png, "IEND", {});
  return png;
}

Bytes BlankRows(int width, int height) {
  return Bytes(std::size_t(height) * (1 + 4 * std::size_t(width)), 0);
}

constexpr const char* kNotValid = "PNG image is not valid";
constexpr const char* kTooLarge = "PNG image is larger than 1024 x 1024 pixels";

TEST(PngPicture, WhatIsNotAPngOrTooLargeIsRefusedWithItsMessage) {
  const Bytes good = BuildPng(RgbaCase("", 12, 9).png);
  ASSERT_EQ(ReadMessage(good), "no error");
  Bytes wrongCrc = good;
  wrongCrc[PngChunks(good)[0].crcAt()] ^= 1;
  Bytes notIhdr = PngSignature();
  AppendChunk(notIhdr, "IHDX", IhdrData(8, 8));
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"nothing", {}, kNotValid},
      {"text",
       {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', ' ', 'a', 't', ' ',
        'a', 'l', 'l', '.', '.', '.', '.', '.', '.', '.', '.', '.'},
       kNotValid},
      {"the signature alone", PngSignature(), kNotValid},
      {"a chunk other than IHDR first", notIhdr, kNotValid},
      {"width 0", RawPng(0, 8, BlankRows(8, 8)), kNotValid},
      {"height 0", RawPng(8, 0, BlankRows(8, 8)), kNotValid},
      {"a wrong CRC in IHDR", wrongCrc, kNotValid},
      {"rows missing", RawPng(8, 8, BlankRows(8, 5)), kNotValid},
      {"100000 × 100000", RawPng(100000, 100000, BlankRows(1000, 4)), kTooLarge},
      {"1025 × 1", RawPng(1025, 1, BlankRows(1025, 1)), kTooLarge},
      {"1 × 1025", RawPng(1, 1025, BlankRows(1, 1025)), kTooLarge},
      {"4294967295 × 1", RawPng(0xFFFFFFFF, 1, BlankRows(1, 1)), kTooLarge},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadMessage(c.bytes), c.message) << c.what;
  // The largest is taken.
  EXPECT_EQ(ReadMessage(RawPng(1024, 1, BlankRows(1024, 1))), "no error");
  // Cut at any length.
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_EQ(ReadMessage(Bytes(good.begin(), good.begin() + length)), kNotValid) << length;
}

// How much the peak resident memory grows while `png` is read, in a child process of its own.
// The child first reads a 1 × 1 PNG and one claiming 2000 × 1 pixels, so that the code both
// paths run is already in memory, and gives the system back the free memory of its heap (a copy
// of the test's, resident), so that only what the reading takes is measured.
long GrowthKbWhileReading(const Bytes& png) {
  const Bytes tiny = BuildPng(RgbaCase("", 1, 1).png);
  const Bytes wide = RawPng(2000, 1, BlankRows(2000, 1));
  const std::string text = child_process::RunInChild([&] {
    ReadDrawing(tiny);
    ReadMessage(wide);
    ::malloc_trim(0);
    const long before = PeakResidentKb(true);
    try {
      ReadDrawing(png);
    } catch (const FileError&) {
    }
    return std::to_string(before > 0 ? PeakResidentKb(false) - before : -1);
  });
  return text.empty() ? -1 : std::stol(text);
}

TEST(PngPicture, AClaimOfAHugeSizeCostsNoMoreMemoryThanASmallPicture) {
  // 100000 × 100000 pixels (40 GB of RGBA) claimed, with 400 kB of rows behind the claim.
  const Bytes claiming = RawPng(100000, 100000, BlankRows(100000, 1));
  ASSERT_EQ(ReadMessage(claiming), kTooLarge);
  const long smallKb = GrowthKbWhileReading(BuildPng(RgbaCase("", 32, 32).png));
  const long claimingKb = GrowthKbWhileReading(claiming);
  // The measure sees a picture's memory: the largest one takes 4 MB of RGBA.
  const long largestKb = GrowthKbWhileReading(RawPng(1024, 1024, BlankRows(1024, 1024)));
  ASSERT_GE(smallKb, 0);
  ASSERT_GE(claimingKb, 0);
  EXPECT_GE(largestKb, 4096);
  EXPECT_LE(claimingKb, smallKb + 64) << "a 32 × 32 picture: " << smallKb << " kB";
}

}  // namespace
