// PNG-compressed images inside icon files. Each PNG is made in the test with libpng's writer,
// and its twin is the same picture stored as a 32-bit icon image with the mask the alpha rule
// implies (alpha below 128 transparent and black), read through the bitmap path of the same
// reader: the two must give exactly the same icon.
#include "codecs/icon/icon_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codecs/reader_test_support.h"
#include "picture/colour.h"
#include "support/child_process.h"
#include "support/file_builders.h"
#include "support/png_builder.h"
#include "support/resident_memory.h"

using namespace file_builders;
using namespace png_builder;
using reader_test::MessageOf;

namespace {

using Bytes8 = std::vector<std::uint8_t>;

struct Rgba {
  std::uint8_t red, green, blue, alpha;
};

// A picture as 8-bit RGBA, top row first.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A PNG and the picture it holds, worked out in the test from how the PNG was made.
struct PngCase {
  std::string what;
  PngFields png;
  RgbaPicture picture;
};

// Colours that differ from pixel to pixel, none of them black.
Rgba PatternColour(int x, int y) {
  return {std::uint8_t(40 + (x * 7 + y * 3) % 200), std::uint8_t(1 + (x * y) % 250),
          std::uint8_t(255 - (x + 2 * y) % 128), 255};
}

// Alpha across the rule's edge: 0, 1, 127, 128, 129, 254, 255 and the rest in between.
std::uint8_t PatternAlpha(int x, int y) {
  static constexpr std::uint8_t kEdges[] = {0, 1, 127, 128, 129, 254, 255};
  const int i = (x + 3 * y) % 11;
  return i < 7 ? kEdges[i] : std::uint8_t(i * 23);
}

// An RGBA (or RGB, when `alpha` is empty) PNG of `width` × `height`.
PngCase RgbaCase(std::string what, int width, int height,
                 const std::function<std::uint8_t(int, int)>& alpha, int bitDepth = 8,
                 bool interlaced = false) {
  PngCase c{std::move(what), {}, {width, height, {}}};
  c.png.width = width;
  c.png.height = height;
  c.png.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  c.png.bitDepth = bitDepth;
  c.png.interlaced = interlaced;
  const std::uint16_t scale = bitDepth == 16 ? 257 : 1;  // 8-bit values spread over 16 bits
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgba p = PatternColour(x, y);
      p.alpha = alpha ? alpha(x, y) : 255;
      c.picture.pixels.push_back(p);
      for (std::uint8_t v : {p.red, p.green, p.blue})
        c.png.samples.push_back(v * scale);
      if (alpha) c.png.samples.push_back(p.alpha * scale);
    }
  }
  return c;
}

// A palette PNG of 16 colours at `bitDepth` 4 or 8; entries 0 to 4 have alpha 0, 90, 127, 128
// and 200, the others none (opaque).
PngCase PaletteCase(std::string what, int width, int height, int bitDepth) {
  PngCase c{std::move(what), {}, {width, height, {}}};
  c.png.width = width;
  c.png.height = height;
  c.png.colourType = PNG_COLOR_TYPE_PALETTE;
  c.png.bitDepth = bitDepth;
  c.png.palette.assign(kStandardPalette.begin(), kStandardPalette.end());
  c.png.paletteAlpha = {0, 90, 127, 128, 200};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint16_t index = (x + 5 * y) % 16;
      c.png.samples.push_back(index);
      const Colour colour = kStandardPalette[index];
      c.picture.pixels.push_back({RedOf(colour), GreenOf(colour), BlueOf(colour),
                                  index < 5 ? c.png.paletteAlpha[index] : std::uint8_t(255)});
    }
  }
  return c;
}

// A grey PNG at `bitDepth` (1 to 16), with alpha when `withAlpha`, or with the grey value
// `transparent` transparent (tRNS) when given.
PngCase GreyCase(std::string what, int width, int height, int bitDepth, bool withAlpha,
                 std::optional<std::uint16_t> transparent = {}) {
  PngCase c{std::move(what), {}, {width, height, {}}};
  c.png.width = width;
  c.png.height = height;
  c.png.colourType = withAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
  c.png.bitDepth = bitDepth;
  if (transparent) c.png.transparentColour = {{*transparent, 0, 0}};
  const int largest = (1 << bitDepth) - 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Levels that are whole multiples of the step from 8 bits, so that each has an exact 8-bit
      // value: 0, 85, 170, 255 for 2 bits; v · 257 for 16 bits.
      const int level8 =
          bitDepth >= 8 ? (x * 9 + y * 5) % 256 : ((x + y) % (largest + 1)) * (255 / largest);
      const std::uint16_t sample =
          static_cast<std::uint16_t>(bitDepth == 16  ? level8 * 257
                                     : bitDepth == 8 ? level8
                                                     : level8 / (255 / largest));
      c.png.samples.push_back(sample);
      const std::uint8_t alpha = withAlpha ? PatternAlpha(x, y) : 255;
      if (withAlpha) c.png.samples.push_back(bitDepth == 16 ? alpha * 257 : alpha);
      const std::uint8_t level = static_cast<std::uint8_t>(level8);
      const bool keyed = transparent && sample == *transparent;
      c.picture.pixels.push_back({level, level, level, keyed ? std::uint8_t(0) : alpha});
    }
  }
  return c;
}

// The twin: a 32-bit icon image of the picture with the mask of the alpha rule; a transparent
// pixel's colour is black, as icon writers store it.
Bytes8 TwinImage(const RgbaPicture& picture) {
  IconImageFields s;
  s.width = picture.width;
  s.height = picture.height;
  s.bitsPerPixel = 32;
  std::vector<std::vector<std::uint32_t>> colours(picture.height), mask(picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgba& p = picture.at(x, y);
      const bool transparent = p.alpha < 128;
      colours[y].push_back(transparent ? 0 : Bgr(RGBColour(p.red, p.green, p.blue)));
      mask[y].push_back(transparent ? 1 : 0);
    }
  }
  s.colourRows = PackRows(colours, 32);
  s.maskRows = PackRows(mask, 1);
  return BuildIconImage(s);
}

// An entry whose width and height bytes are those of a picture (256 stored as 0).
IcoEntryLayout EntryOfSize(Bytes8 image, int width, int height, std::uint16_t colourCount = 0) {
  IcoEntryLayout e = Entry(std::move(image), colourCount);
  e.width = static_cast<std::uint8_t>(width & 0xFF);
  e.height = static_cast<std::uint8_t>(height & 0xFF);
  return e;
}

Bytes8 IconOfPng(const Bytes8& png, int width, int height) {
  return BuildIco({EntryOfSize(png, width, height)});
}

Icon Read(const Bytes8& bytes, IconSize size = {}, std::uint16_t display = kTrueColourDisplay) {
  MemorySource source(bytes);
  return ReadIcon(source, size, display);
}

std::string ReadMessage(const Bytes8& bytes) {
  return MessageOf([&] { Read(bytes); });
}

// Whether two icons have the same mask and colour image, pixel for pixel.
::testing::AssertionResult SameIcon(const Icon& got, const Icon& want) {
  if (got.width() != want.width() || got.height() != want.height())
    return ::testing::AssertionFailure() << "size " << got.width() << " × " << got.height()
                                         << ", want " << want.width() << " × " << want.height();
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      const Colour gc = got.image().colour.pixel(x, y), wc = want.image().colour.pixel(x, y);
      const Colour gm = got.image().mask.pixel(x, y), wm = want.image().mask.pixel(x, y);
      if (gc != wc || gm != wm)
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << ": colour " << std::hex << gc << " mask " << gm
               << ", want colour " << wc << " mask " << wm;
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether `file` reads as `twin` does, for an icon size and a display.
::testing::AssertionResult ReadsAsItsTwin(const Bytes8& file, const Bytes8& twin, IconSize size,
                                          std::uint16_t display = kTrueColourDisplay) {
  try {
    return SameIcon(Read(file, size, display), Read(twin, size, display));
  } catch (const FileError& e) {
    return ::testing::AssertionFailure() << e.what();
  }
}

TEST(IconPng, EachPngGivesTheIconOfItsThirtyTwoBitTwin) {
  const auto none = std::function<std::uint8_t(int, int)>();
  std::vector<PngCase> cases = {
      RgbaCase("256 × 256, partial transparency", 256, 256, PatternAlpha),
      RgbaCase("32 × 32, partial transparency", 32, 32, PatternAlpha),
      RgbaCase("32 × 32, fully transparent", 32, 32, [](int, int) { return std::uint8_t(0); }),
      RgbaCase("32 × 32, alpha 255 everywhere", 32, 32, [](int, int) { return std::uint8_t(255); }),
      RgbaCase("32 × 32 RGB, no alpha", 32, 32, none),
      RgbaCase("16 × 16, enlarged", 16, 16, PatternAlpha),
      RgbaCase("48 × 48, reduced", 48, 48, PatternAlpha),
      RgbaCase("40 × 24, not square", 40, 24, PatternAlpha),
      RgbaCase("32 × 32, 16-bit RGBA", 32, 32, PatternAlpha, 16),
      RgbaCase("24 × 24, 16-bit RGB", 24, 24, none, 16),
      RgbaCase("32 × 32, interlaced", 32, 32, PatternAlpha, 8, true),
      RgbaCase("13 × 7, interlaced", 13, 7, PatternAlpha, 8, true),
      RgbaCase("64 × 64, 16-bit, interlaced", 64, 64, PatternAlpha, 16, true),
      PaletteCase("32 × 32 palette of 8 bits with tRNS", 32, 32, 8),
      PaletteCase("20 × 20 palette of 4 bits with tRNS", 20, 20, 4),
      GreyCase("32 × 32 grey", 32, 32, 8, false),
      GreyCase("32 × 32 grey of 2 bits", 32, 32, 2, false),
      GreyCase("32 × 32 grey with alpha", 32, 32, 8, true),
      GreyCase("32 × 32 grey of 16 bits with alpha", 32, 32, 16, true),
      GreyCase("32 × 32 grey of 16 bits, one level transparent", 32, 32, 16, false, 90 * 257),
      GreyCase("16 × 16 grey of 1 bit, white transparent", 16, 16, 1, false, 1),
  };
  // An RGB PNG whose tRNS makes one colour transparent.
  PngCase keyed = RgbaCase("32 × 32 RGB, one colour transparent", 32, 32, none);
  const Rgba key = keyed.picture.at(5, 5);
  keyed.png.transparentColour = {{key.red, key.green, key.blue}};
  for (Rgba& p : keyed.picture.pixels)
    if (p.red == key.red && p.green == key.green && p.blue == key.blue) p.alpha = 0;
  cases.push_back(keyed);

  for (const PngCase& c : cases) {
    const Bytes8 png = BuildPng(c.png);
    ASSERT_EQ(Bytes8(png.begin(), png.begin() + 8), PngSignature()) << c.what;
    const int w = c.picture.width, h = c.picture.height;
    const Bytes8 icon = IconOfPng(png, w, h);
    const Bytes8 twin = BuildIco({EntryOfSize(TwinImage(c.picture), w, h)});
    for (const IconSize size : {IconSize{32, 32}, IconSize{48, 48}, IconSize{w, h}})
      EXPECT_TRUE(ReadsAsItsTwin(icon, twin, size))
          << c.what << " at " << size.width << " × " << size.height;
  }

  // The alpha rule itself, on the 32 × 32 picture read at its own size.
  const PngCase& partial = cases[1];
  const Icon read = Read(IconOfPng(BuildPng(partial.png), 32, 32));
  int transparent = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Rgba& p = partial.picture.at(x, y);
      const bool opaque = p.alpha >= 128;
      transparent += !opaque;
      ASSERT_EQ(read.image().mask.pixel(x, y), opaque ? clBlack : clWhite) << x << "," << y;
      ASSERT_EQ(read.image().colour.pixel(x, y),
                opaque ? RGBColour(p.red, p.green, p.blue) : clBlack)
          << x << "," << y;
    }
  }
  EXPECT_GT(transparent, 200);
  EXPECT_LT(transparent, 800);
}

TEST(IconPng, TheChooserPicksPngAndBitmapEntriesAsBefore) {
  // A red 4-bit bitmap and a 48 × 48 PNG: which one is read depends on the display alone.
  const std::vector<std::vector<std::uint32_t>> red(32, std::vector<std::uint32_t>(32, 9));
  const std::string opaque(32, 'k');
  const Bytes8 bitmap = FourBitIconImage(red, std::vector<const char*>(32, opaque.c_str()),
                                         {kStandardPalette.begin(), kStandardPalette.end()});
  ASSERT_EQ(kStandardPalette[9], clRed);
  const PngCase png = RgbaCase("48 × 48", 48, 48, PatternAlpha);
  const Bytes8 pngBytes = BuildPng(png.png);
  const Bytes8 twin = TwinImage(png.picture);

  struct Layout {
    std::uint16_t bitmapCount, pngCount;
    bool pngFirst;
  };
  for (const Layout layout : {Layout{16, 0, false}, Layout{0, 16, true}, Layout{2, 256, false}}) {
    const auto file = [&](const Bytes8& pngImage) {
      IcoEntryLayout b = Entry(bitmap, layout.bitmapCount);
      IcoEntryLayout p = EntryOfSize(pngImage, 48, 48, layout.pngCount);
      return layout.pngFirst ? BuildIco({p, b}) : BuildIco({b, p});
    };
    const Bytes8 withPng = file(pngBytes), withTwin = file(twin);
    const Icon bitmapAlone = Read(BuildIco({Entry(bitmap)}));
    std::map<bool, int> kinds;  // how often each kind was chosen
    for (std::uint16_t display : {1, 2, 16, 256, 0}) {
      EXPECT_TRUE(ReadsAsItsTwin(withPng, withTwin, {}, display))
          << layout.bitmapCount << "/" << layout.pngCount << ", D = " << display;
      kinds[bool(SameIcon(Read(withTwin, {}, display), bitmapAlone))]++;
    }
    EXPECT_EQ(kinds.size(), 2u) << "both kinds chosen for " << layout.bitmapCount << "/"
                                << layout.pngCount;
  }
}

// A palette PNG with tRNS, a text chunk and several IDAT chunks: a chunk of every kind.
Bytes8 ChunkyPng() {
  PngCase c = PaletteCase("chunky", 12, 10, 8);
  c.png.texts = {{"Comment", "made for a test"}};
  c.png.idatSize = 24;
  return BuildPng(c.png);
}

// A byte source that records how far any read reached. Given `failsFrom`, a read that reaches
// that offset fails as a file's read fails on a disk error.
class WatchedSource : public ByteSource {
 public:
  explicit WatchedSource(std::span<const std::uint8_t> bytes, std::uint64_t failsFrom = UINT64_MAX)
      : inner_(bytes), failsFrom_(failsFrom) {}
  std::uint64_t size() const override { return inner_.size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (!out.empty()) furthest = std::max<std::uint64_t>(furthest, offset + out.size());
    if (!out.empty() && offset + out.size() > failsFrom_) throw FileError("Stream read error");
    return inner_.readAt(offset, out);
  }
  std::uint64_t furthest = 0;

 private:
  MemorySource inner_;
  std::uint64_t failsFrom_;
};

// A stream cut anywhere is not a picture; a read that fails there is a read error.
TEST(IconPng, AStreamCutAtAnyLengthIsRefusedWithoutReadingPastTheEntry) {
  const Bytes8 png = ChunkyPng();
  ASSERT_GE(PngChunks(png).size(), 6u);
  constexpr std::size_t kImageAt = 6 + 16;
  const Bytes8 whole = IconOfPng(png, 12, 10);
  // The entry declares `length` bytes; the file goes on with the rest of the PNG.
  for (std::size_t length = 0; length < png.size(); ++length) {
    IcoEntryLayout entry = EntryOfSize(png, 12, 10);
    entry.imageSize = static_cast<std::uint32_t>(length);
    const Bytes8 file = BuildIco({entry});
    WatchedSource source(file);
    EXPECT_EQ(MessageOf([&] { ReadIcon(source, {}, kTrueColourDisplay); }),
              "Icon image is not valid")
        << length;
    EXPECT_LE(source.furthest, kImageAt + length) << length;
    // The file itself ends there.
    const Bytes8 cut(file.begin(), file.begin() + kImageAt + length);
    EXPECT_EQ(ReadMessage(cut), "Icon image is not valid") << length;
    WatchedSource failing(whole, kImageAt + length);
    EXPECT_EQ(MessageOf([&] { ReadIcon(failing, {}, kTrueColourDisplay); }), "Stream read error")
        << length;
  }
  EXPECT_EQ(ReadMessage(IconOfPng(png, 12, 10)), "no error");
}

TEST(IconPng, AWrongCrcInAnyChunkIsRefused) {
  const Bytes8 png = ChunkyPng();
  std::map<std::string, int> seen;
  for (const PngChunkPlace& chunk : PngChunks(png)) {
    seen[chunk.type]++;
    for (const std::size_t at : {chunk.crcAt(), chunk.crcAt() + 3, chunk.at + 4 + chunk.length}) {
      Bytes8 damaged = png;
      damaged[at] ^= 0x10;  // the last: a data byte (or the type's last letter when empty)
      EXPECT_EQ(ReadMessage(IconOfPng(damaged, 12, 10)), "Icon image is not valid")
          << chunk.type << " at " << chunk.at << ", byte " << at;
    }
  }
  for (const char* type : {"IHDR", "PLTE", "tRNS", "tEXt", "IEND"})
    EXPECT_EQ(seen[type], 1) << type;
  EXPECT_GE(seen["IDAT"], 3);
}

// A PNG of raw chunks: its signature, an IHDR, an IDAT of `pixels` (filter bytes included)
// and IEND.
Bytes8 RawPng(const Bytes8& ihdr, const Bytes8& pixels) {
  Bytes8 png = PngSignature();
  AppendChunk(png, "IHDR", ihdr);
  AppendChunk(png, "IDAT", Deflated(pixels));
  AppendChunk(png, "IEND", {});
  return png;
}

// Rows of 8-bit RGBA, each with its filter byte 0.
Bytes8 BlankRows(int width, int height) {
  return Bytes8(std::size_t(height) * (1 + 4 * std::size_t(width)), 0);
}

// The rows of the first `passes` of the seven interlaced passes of a `width` × `height` 8-bit
// RGBA picture, blank, each with its filter byte 0.
Bytes8 BlankInterlacedRows(int width, int height, int passes) {
  // Each pass's first column and row, and its steps across and down.
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::size_t size = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto [x0, y0, dx, dy] = kPasses[pass];
    const int columns = width > x0 ? (width - x0 + dx - 1) / dx : 0;
    const int rows = height > y0 ? (height - y0 + dy - 1) / dy : 0;
    if (columns > 0) size += std::size_t(rows) * (1 + 4 * std::size_t(columns));
  }
  return Bytes8(size, 0);
}

TEST(IconPng, RefusesStreamsThatDisagreeWithTheEntryOrAreDamaged) {
  const auto png = [](int width, int height) {
    return BuildPng(RgbaCase("", width, height, PatternAlpha).png);
  };
  const Bytes8 good = RawPng(IhdrData(8, 8), BlankRows(8, 8));
  ASSERT_EQ(ReadMessage(IconOfPng(good, 8, 8)), "no error");
  const Bytes8 interlacedIhdr = IhdrData(8, 8, 8, PNG_COLOR_TYPE_RGB_ALPHA, true);
  ASSERT_EQ(ReadMessage(IconOfPng(RawPng(interlacedIhdr, BlankInterlacedRows(8, 8, 7)), 8, 8)),
            "no error");
  Bytes8 badFilter = BlankRows(8, 8);
  badFilter[0] = 9;
  Bytes8 corruptZlib = PngSignature();
  AppendChunk(corruptZlib, "IHDR", IhdrData(8, 8));
  AppendChunk(corruptZlib, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01});
  AppendChunk(corruptZlib, "IEND", {});
  Bytes8 noIhdr = PngSignature();
  AppendChunk(noIhdr, "IDAT", Deflated(BlankRows(8, 8)));
  AppendChunk(noIhdr, "IEND", {});
  Bytes8 noPalette = RawPng(IhdrData(8, 8, 8, PNG_COLOR_TYPE_PALETTE), Bytes8(8 * 9, 0));
  Bytes8 hugeChunk = PngSignature();
  AppendChunk(hugeChunk, "IHDR", IhdrData(8, 8));
  AppendU32(hugeChunk, 0x7FFFFFFF);  // a chunk declaring 2 GB, which the file does not hold
  hugeChunk.insert(hugeChunk.end(), {'b', 'l', 'O', 'b'});

  const std::pair<const char*, Bytes8> cases[] = {
      {"32 × 32 in a 16 × 16 entry", IconOfPng(png(32, 32), 16, 16)},
      {"32 × 32 in a 32 × 16 entry", IconOfPng(png(32, 32), 32, 16)},
      {"16 × 32 in a 32 × 32 entry", IconOfPng(png(16, 32), 32, 32)},
      {"255 × 255 in a 256 × 256 entry", IconOfPng(png(255, 255), 0, 0)},
      {"256 × 256 in a 255 × 255 entry", IconOfPng(png(256, 256), 255, 255)},
      {"100000 × 100000", IconOfPng(RawPng(IhdrData(100000, 100000), BlankRows(1000, 4)), 0, 0)},
      {"2000 × 2000, beyond the readers' cap",
       IconOfPng(RawPng(IhdrData(2000, 2000), BlankRows(2000, 2)), 0, 0)},
      {"8 × 8 with 4 rows of data", IconOfPng(RawPng(IhdrData(8, 8), BlankRows(8, 4)), 8, 8)},
      {"8 × 8 interlaced, its data ending cleanly after pass 5 of 7",
       IconOfPng(RawPng(interlacedIhdr, BlankInterlacedRows(8, 8, 5)), 8, 8)},
      {"unknown row filter", IconOfPng(RawPng(IhdrData(8, 8), badFilter), 8, 8)},
      {"corrupt zlib stream", IconOfPng(corruptZlib, 8, 8)},
      {"IDAT before IHDR", IconOfPng(noIhdr, 8, 8)},
      {"palette image without PLTE", IconOfPng(noPalette, 8, 8)},
      {"colour type 5", IconOfPng(RawPng(IhdrData(8, 8, 8, 5), BlankRows(8, 8)), 8, 8)},
      {"4-bit RGBA", IconOfPng(RawPng(IhdrData(8, 8, 4), BlankRows(8, 8)), 8, 8)},
      {"width 0", IconOfPng(RawPng(IhdrData(0, 8), BlankRows(8, 8)), 0, 8)},
      {"a 2 GB chunk", IconOfPng(hugeChunk, 8, 8)},
      {"signature then zeros", IconOfPng(
                                   [] {
                                     Bytes8 b = PngSignature();
                                     b.resize(200, 0);
                                     return b;
                                   }(),
                                   8, 8)},
  };
  for (const auto& [what, bytes] : cases)
    EXPECT_EQ(ReadMessage(bytes), "Icon image is not valid") << what;
}

// The PNG `png` with its zlib stream replaced by `stream`, cut into IDAT chunks of `idatSize`
// bytes, each with the CRC of what it holds.
Bytes8 WithStream(const Bytes8& png, const Bytes8& stream, std::size_t idatSize) {
  Bytes8 out = PngSignature();
  for (const PngChunkPlace& chunk : PngChunks(png)) {
    if (chunk.type == "IDAT") continue;
    if (chunk.type == "IEND") {
      for (std::size_t at = 0; at < stream.size(); at += idatSize)
        AppendChunk(
            out, "IDAT",
            Bytes8(stream.begin() + at, stream.begin() + std::min(stream.size(), at + idatSize)));
    }
    AppendChunk(out, chunk.type.c_str(),
                Bytes8(png.begin() + chunk.at + 8, png.begin() + chunk.crcAt()));
  }
  return out;
}

// The zlib stream of a PNG: its IDAT chunks' data, joined.
Bytes8 StreamOf(const Bytes8& png) {
  Bytes8 stream;
  for (const PngChunkPlace& chunk : PngChunks(png))
    if (chunk.type == "IDAT")
      stream.insert(stream.end(), png.begin() + chunk.at + 8, png.begin() + chunk.crcAt());
  return stream;
}

// The zlib stream's Adler-32 is the one check on the inflated rows themselves: a stream whose
// checksum disagrees with them is damaged, even when every chunk's CRC is right.
TEST(IconPng, AWrongAdlerChecksumIsRefused) {
  // 8 × 8 RGBA rows of a pattern stored uncompressed (level 0): a changed pixel byte still
  // inflates, and only the checksum tells. The others as libpng's writer makes them.
  Bytes8 rows = BlankRows(8, 8);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i % 33 != 0) rows[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const Bytes8 stored = WithStream(RawPng(IhdrData(8, 8), rows), Deflated(rows, 0), 1 << 20);
  const Bytes8 large = BuildPng(RgbaCase("", 256, 256, PatternAlpha).png);
  const Bytes8 interlaced = BuildPng(RgbaCase("", 13, 7, PatternAlpha, 8, true).png);
  const auto lastByte = [](Bytes8& z) { z.back() ^= 0x01; };
  const auto firstByte = [](Bytes8& z) { z[z.size() - 4] ^= 0x80; };
  struct Case {
    const char* what;
    const Bytes8& png;
    int side;
    std::function<void(Bytes8&)> damage;  // of the zlib stream
    std::size_t idatSize;
  };
  const Case cases[] = {
      {"8 × 8 stored, the checksum's last byte", stored, 8, lastByte, 1 << 20},
      {"8 × 8 stored, the checksum's first byte", stored, 8, firstByte, 1 << 20},
      {"8 × 8 stored, a pixel byte", stored, 8, [](Bytes8& z) { z[z.size() - 14] ^= 0x04; },
       1 << 20},
      {"8 × 8 stored, the checksum in IDATs of 1 byte", stored, 8, firstByte, 1},
      {"256 × 256, the checksum's last byte, IDATs of 8 kB", large, 256, lastByte, 8192},
      {"13 × 7 interlaced, the checksum's last byte", interlaced, 13, lastByte, 5},
  };
  for (const Case& c : cases) {
    const int width = c.side, height = c.side == 13 ? 7 : c.side;
    Bytes8 intact = StreamOf(c.png);
    EXPECT_EQ(ReadMessage(IconOfPng(WithStream(c.png, intact, c.idatSize), width, height)),
              "no error")
        << c.what << ", intact";
    Bytes8 damaged = intact;
    c.damage(damaged);
    EXPECT_EQ(ReadMessage(IconOfPng(WithStream(c.png, damaged, c.idatSize), width, height)),
              "Icon image is not valid")
        << c.what;
  }
}

// A zlib stream of `rows`, then `zeros` bytes of zeros when given, then a block of the reserved
// type, which no inflater takes (the stream's end and checksum never come).
Bytes8 RowsThenABadBlock(const Bytes8& rows, std::optional<std::size_t> zeros) {
  z_stream z{};
  deflateInit(&z, 9);
  Bytes8 stream(deflateBound(&z, static_cast<uLong>(rows.size() + zeros.value_or(0))) + 64);
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(stream.size());
  // A full flush after each part ends it on a byte boundary, so that the next block starts there.
  Bytes8 input = rows;
  z.next_in = input.data();
  z.avail_in = static_cast<uInt>(input.size());
  deflate(&z, Z_FULL_FLUSH);
  Bytes8 padding(zeros.value_or(0), 0);
  if (zeros) {
    z.next_in = padding.data();
    z.avail_in = static_cast<uInt>(padding.size());
    deflate(&z, Z_FULL_FLUSH);
  }
  stream.resize(stream.size() - z.avail_out);
  deflateEnd(&z);
  stream.insert(stream.end(), {0x07, 0x00, 0x00, 0x00, 0x00, 0x00});  // last block, type 3
  return stream;
}

// The reader inflates what the rows need and stops at the first byte past the last row. The
// stream after 8 × 8 transparent rows runs on with a megabyte of zeros and then a block that no
// inflater takes: a reader that inflated past the rows, by more than the first of those zeros,
// would reach that block and refuse the image, as it refuses any damage past the rows (see the
// checksum's test). Right after the rows, the block is reached and refused.
TEST(IconPng, CompressedDataPastTheLastRowIsNotInflated) {
  const Bytes8 rows = BlankRows(8, 8);
  const auto icon = [&](std::optional<std::size_t> zeros) {
    const Bytes8 stream = RowsThenABadBlock(rows, zeros);
    Bytes8 png = PngSignature();
    AppendChunk(png, "IHDR", IhdrData(8, 8));
    for (std::size_t at = 0; at < stream.size(); at += 8192)
      AppendChunk(png, "IDAT",
                  Bytes8(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 8192)));
    AppendChunk(png, "IEND", {});
    return IconOfPng(png, 8, 8);
  };
  ASSERT_EQ(ReadMessage(icon(1 << 20)), "no error");
  const Icon read = Read(icon(1 << 20), {8, 8});
  EXPECT_TRUE(SamePixels(read.image().mask, Raster(8, 8, clWhite)));
  EXPECT_TRUE(SamePixels(read.image().colour, Raster(8, 8, clBlack)));
  EXPECT_EQ(ReadMessage(icon(std::nullopt)), "Icon image is not valid");
}

// A source of `size` bytes, far more than memory holds: `head` and then zeros.
class HugeSource : public ByteSource {
 public:
  HugeSource(Bytes8 head, std::uint64_t size) : head_(std::move(head)), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset >= size_) return 0;
    const std::size_t count = std::min<std::uint64_t>(out.size(), size_ - offset);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = offset + i < head_.size() ? head_[offset + i] : 0;
    requested += count;
    return count;
  }
  std::uint64_t requested = 0;

 private:
  Bytes8 head_;
  std::uint64_t size_;
};

// An icon file whose one entry, at byte 22, declares 4 GB and holds `png` followed by zeros to
// a size of 1 GB.
HugeSource HugeIcon(const Bytes8& png, int width, int height) {
  IcoEntryLayout entry = EntryOfSize(png, width, height);
  entry.imageSize = 0xFFFFFFFF;
  return HugeSource(BuildIco({entry}), std::uint64_t{1} << 30);
}

// The hostile reads whose memory the child process measures.
void ReadHostileIcons() {
  const auto read = [](ByteSource& source) {
    try {
      ReadIcon(source, {}, kTrueColourDisplay);
    } catch (...) {
    }
  };
  const Bytes8 claimingBytes =
      IconOfPng(RawPng(IhdrData(100000, 100000), BlankRows(1000, 40)), 0, 0);
  MemorySource claiming(claimingBytes);
  read(claiming);
  HugeSource valid = HugeIcon(BuildPng(RgbaCase("", 256, 256, PatternAlpha).png), 0, 0);
  read(valid);
  Bytes8 headerOnly = PngSignature();
  AppendChunk(headerOnly, "IHDR", IhdrData(256, 256));
  HugeSource zeros = HugeIcon(headerOnly, 0, 0);
  read(zeros);
}

TEST(IconPng, MemoryStaysBoundedByOurLimitsWhateverTheFileDeclares) {
  // In one process: the PNG in a 1 GB entry is read as far as it goes, and not a byte further
  // than one read window past it.
  const Bytes8 png = BuildPng(RgbaCase("", 256, 256, PatternAlpha).png);
  HugeSource valid = HugeIcon(png, 0, 0);
  const Icon icon = ReadIcon(valid, {}, kTrueColourDisplay);
  EXPECT_TRUE(SameIcon(icon, Read(IconOfPng(png, 256, 256))));
  EXPECT_LE(valid.requested, 6 + 16 + png.size() + 64 * 1024);

  // In a child process: the peak resident memory while the hostile files are read.
  const std::string grown = child_process::RunInChild([] {
    const long before = PeakResidentKb(true);
    ReadHostileIcons();
    return before > 0 ? std::to_string(PeakResidentKb(false) - before) : "no VmHWM";
  });
  ASSERT_TRUE(!grown.empty() && std::isdigit(static_cast<unsigned char>(grown.back()))) << grown;
  const long grownKb = std::stol(grown);
  // A 256 × 256 image takes 256 kB; the 1 GB entries and the 100000 × 100000 claim cost nothing.
  EXPECT_LT(grownKb, 24 * 1024) << "peak resident memory grew by " << grownKb << " kB";
}

}  // namespace
