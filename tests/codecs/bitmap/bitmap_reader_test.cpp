/*
 * Checks ReadBitmap, which decodes the bytes of a BMP file into a Raster holding the top-left
 * corner of the picture, no larger than the requested region. A test describes a file as
 * BmpFields, often starting from Indexed8 or Rle, lets BuildBmp turn it into bytes, and passes
 * them to Read, or to ReadMessage when decoding has to fail. Pixels are then compared one by one
 * or, through Picture, as rows of colour letters with the top row first. The files themselves hold
 * the bottom row first unless the height is negative, so truncated data loses the upper rows. Two
 * tests use a CountingSource instead of Read, to limit how much of the file is requested.
 */
#include "codecs/bitmap/bitmap_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/reader_test_support.h"
#include "support/file_builders.h"
#include "support/picture_rows.h"
#include "support/temporary_folder.h"

using namespace file_builders;
using reader_test::CountingSource;
using reader_test::MessageOf;

namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;
using Bytes8 = std::vector<std::uint8_t>;

// The default region crops anything larger than 32 × 32, so a test that needs the whole of a
// bigger picture has to pass a larger region.
Raster Read(const Bytes8& bytes, int regionWidth = 32, int regionHeight = 32) {
  MemorySource source(bytes);
  return ReadBitmap(source, regionWidth, regionHeight);
}

std::string ReadMessage(const Bytes8& bytes) {
  return MessageOf([&] { Read(bytes); });
}

// An 8-bit picture with six of the legend's colours as its table, indexes from `rows` ("krlbwy").
BmpFields Indexed8(const std::vector<std::string>& rows) {
  BmpFields s;
  s.bitsPerPixel = 8;
  s.palette = {clBlack, clRed, clLime, clBlue, clWhite, clYellow};
  s.coloursUsed = 6;
  // The first string sets the width, so `rows` must not be empty and its strings must be equally
  // long.
  s.width = static_cast<std::int32_t>(rows[0].size());
  s.height = static_cast<std::int32_t>(rows.size());
  Rows values;
  for (const std::string& row : rows) {
    values.emplace_back();
    // A letter's position in "krlbwy" is its index in the table above: 'k' gives 0, 'b' gives 3. A
    // letter outside that set would give npos, which is no usable index.
    for (char c : row)
      values.back().push_back(std::string("krlbwy").find(c));
  }
  s.pixels = PackRows(values, 8);
  return s;
}

// `data` goes into the file exactly as given, with no packing or padding, so a test can hand over
// streams that are cut short or run too far. The table has the same order as in Indexed8, so index
// 3 shows as 'b' here too.
BmpFields Rle(std::uint16_t bits, int width, int height, Bytes8 data) {
  BmpFields s;
  s.bitsPerPixel = bits;
  s.compression = bits == 8 ? 1 : 2;
  s.width = width;
  s.height = height;
  s.palette = {clBlack, clRed, clLime, clBlue, clWhite, clYellow};
  s.coloursUsed = 6;
  s.pixels = std::move(data);
  return s;
}

// Starts from a correct 2 × 2 picture and lets `change` spoil it, so a rejection can only come
// from what was changed. Unchanged, the file has 14 + 40 bytes of headers, 6 table entries of 4
// bytes and 2 rows padded to 4 bytes: 86 bytes, which the cut positions below rely on.
template <typename Change>
Bytes8 Valid8(Change change) {
  BmpFields s = Indexed8({"rl", "bw"});
  change(s);
  return BuildBmp(s);
}

Bytes8 Cut(Bytes8 bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// `bytes` with the 32-bit field at `offset` set to `value`.
Bytes8 WithU32(Bytes8 bytes, std::size_t offset, std::uint32_t value) {
  // Low byte first, as BMP fields are stored. The four bytes from `offset` must already exist,
  // since nothing is appended.
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

struct MessageCase {
  const char* what;
  Bytes8 bytes;
  const char* message;
};

// Two failures are told apart: data that stops before the headers, masks or table are complete is
// a read error, while values that are present but unacceptable make the picture invalid. The empty
// file is the exception, as it counts as invalid.
TEST(BitmapReader, RejectsWithTheRightMessage) {
  constexpr const char* kRead = "Stream read error";
  constexpr const char* kInvalid = "Bitmap image is not valid";
  const Bytes8 valid = Valid8([](BmpFields&) {});
  // This and the JPEG below are longer than the 14-byte file header, so they are turned down for
  // their contents and not for being short.
  const Bytes8 png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                   0,    0,   0,   1,   0,    0,    0,    1,    8, 2, 0, 0,    0,   0,   0,   0};
  const Bytes8 jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1};
  // A 16-bit picture with 5-6-5 masks. The three masks take 12 bytes after the 40-byte header, so
  // cutting at 14 + 40 + 8 removes the third one.
  BmpFields fields = Indexed8({"rl"});
  fields.bitsPerPixel = 16;
  fields.compression = 3;
  fields.masks = {{0xF800, 0x07E0, 0x001F}};
  fields.palette.clear();
  fields.coloursUsed = 0;
  BmpFields rgb = Indexed8({"rl"});
  rgb.bitsPerPixel = 24;
  rgb.palette.clear();
  rgb.coloursUsed = 0;
  rgb.pixels = PackRows({{Bgr(clRed), Bgr(clLime)}}, 24);
  // The 12-byte header ends at byte 14 + 12 = 26, so the cut at 20 falls inside it.
  BmpFields core = rgb;
  core.headerSize = 12;

  const MessageCase cases[] = {
      // Deliberately an error: an empty file holds no picture to show.
      {"empty file", {}, kInvalid},
      {"1 byte", Cut(valid, 1), kRead},
      {"10 bytes", Cut(valid, 10), kRead},
      {"13 bytes", Cut(valid, 13), kRead},
      {"file header only", Cut(valid, 14), kRead},
      {"header size cut", Cut(valid, 16), kRead},
      {"signature BA", Valid8([](BmpFields& s) {
         s.signature = {'B', 'A'};
       }),
       kInvalid},
      {"a PNG file", png, kInvalid},
      {"a JPEG file", jpeg, kInvalid},
      {"ends inside the info header", Cut(valid, 40), kRead},
      {"ends inside the core header", Cut(BuildBmp(core), 20), kRead},
      {"info header size 0", Valid8([](BmpFields& s) { s.headerSize = 0; }), kInvalid},
      {"info header size 16", Valid8([](BmpFields& s) { s.headerSize = 16; }), kInvalid},
      {"info header size 39", Valid8([](BmpFields& s) { s.headerSize = 39; }), kInvalid},
      {"info header size 4 GB", WithU32(valid, 14, 0xFFFFFFFF), kRead},
      {"planes 0", Valid8([](BmpFields& s) { s.planes = 0; }), kInvalid},
      {"planes 2", Valid8([](BmpFields& s) { s.planes = 2; }), kInvalid},
      {"masks cut short", Cut(BuildBmp(fields), 14 + 40 + 8), kRead},
      {"table cut short", Cut(valid, 14 + 40 + 4 * 5 + 2), kRead},
      {"table of a 24-bit picture cut short",
       Cut(BuildBmp([&] {
             // The pixels do not use this table, but it still has to be complete: its two entries
             // take 8 bytes and the cut leaves 6.
             BmpFields s = rgb;
             s.palette = {clRed, clLime};
             s.coloursUsed = 2;
             return s;
           }()),
           14 + 40 + 6),
       kRead},
      {"table of 257 entries", Valid8([](BmpFields& s) { s.coloursUsed = 257; }), kInvalid},
      {"table of 4 G entries", Valid8([](BmpFields& s) { s.coloursUsed = 0xFFFFFFFF; }), kInvalid},
      {"0 bits per pixel", Valid8([](BmpFields& s) { s.bitsPerPixel = 0; }), kInvalid},
      {"2 bits per pixel", Valid8([](BmpFields& s) { s.bitsPerPixel = 2; }), kInvalid},
      {"64 bits per pixel", Valid8([](BmpFields& s) { s.bitsPerPixel = 64; }), kInvalid},
      {"JPEG compression", Valid8([](BmpFields& s) { s.compression = 4; }), kInvalid},
      {"PNG compression", Valid8([](BmpFields& s) { s.compression = 5; }), kInvalid},
      {"alpha bit fields", Valid8([](BmpFields& s) { s.compression = 6; }), kInvalid},
      {"RLE8 at 4 bits", Valid8([](BmpFields& s) { s.bitsPerPixel = 4, s.compression = 1; }),
       kInvalid},
      {"RLE4 at 8 bits", Valid8([](BmpFields& s) { s.compression = 2; }), kInvalid},
      {"RLE stored top-down", Valid8([](BmpFields& s) { s.compression = 1, s.height = -2; }),
       kInvalid},
      {"bit fields at 8 bits", Valid8([](BmpFields& s) { s.compression = 3; }), kInvalid},
      {"bit fields in a 64-byte header", BuildBmp([&] {
         BmpFields s = fields;
         s.headerSize = 64;
         return s;
       }()),
       kInvalid},
      {"overlapping masks", BuildBmp([&] {
         // Green now starts one bit higher and shares bit 0x0800 with red's 0xF800.
         BmpFields s = fields;
         s.masks = {{0xF800, 0x0FE0, 0x001F}};
         return s;
       }()),
       kInvalid},
      {"width 0", Valid8([](BmpFields& s) { s.width = 0; }), kInvalid},
      {"negative width", Valid8([](BmpFields& s) { s.width = -2; }), kInvalid},
      {"height 0", Valid8([](BmpFields& s) { s.height = 0; }), kInvalid},
      {"height INT_MIN", Valid8([](BmpFields& s) { s.height = INT_MIN; }), kInvalid},
      {"core header width 0", BuildBmp([&] {
         BmpFields s = core;
         s.width = 0;
         return s;
       }()),
       kInvalid},
  };
  for (const MessageCase& c : cases)
    EXPECT_EQ(ReadMessage(c.bytes), c.message) << c.what;
}

// A table of depths and widths where packing and padding change: every pixel of a two-row
// picture comes back, the top row first. The colours have components of 0 and 255 only, which
// every depth stores exactly.
TEST(BitmapReader, ReadsEveryDepthAtWidthsAroundTheRowPadding) {
  // The second half mirrors the first, so index 15 - i has the colour of index i. All 16 indexes
  // are in use, though only 8 colours are exact at every depth.
  const std::vector<Colour> palette = {clBlack, clRed,     clLime,    clBlue, clWhite,  clYellow,
                                       clAqua,  clFuchsia, clFuchsia, clAqua, clYellow, clWhite,
                                       clBlue,  clLime,    clRed,     clBlack};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    // Rows are padded to 4 bytes, so the row size changes at different widths for each depth: at 1
    // bit, 32 pixels fill 4 bytes and 33 need 8; at 4 bits the step is from 8 to 9; at 24 bits a
    // single pixel needs one byte of padding.
    for (int width : {1, 7, 8, 9, 31, 32, 33}) {
      const int colours = bits == 1 ? 2 : 16;
      Rows stored(2, std::vector<std::uint32_t>(width));
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
          // Neighbours differ in both directions, so a shifted or swapped row shows up: with 16
          // colours (0,0) has index 1, (1,0) has 4 and (0,1) has 6. With 2 colours the index
          // simply alternates.
          const int index = (3 * x + 5 * y + 1) % colours;
          const Colour c = palette[index];
          if (bits <= 8) stored[y][x] = index;
          if (bits == 16)  // 5-5-5
            stored[y][x] = ((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3);
          if (bits == 24) stored[y][x] = Bgr(c);
          if (bits == 32) stored[y][x] = Bgr(c) | 0xAB000000;  // the fourth byte is not read
        }
      }
      BmpFields s;
      s.width = width;
      s.height = 2;
      s.bitsPerPixel = static_cast<std::uint16_t>(bits);
      // The direct depths keep an empty table, which makes the used-colours field 0 for them.
      if (bits <= 8) s.palette.assign(palette.begin(), palette.begin() + colours);
      s.coloursUsed = static_cast<std::uint32_t>(s.palette.size());
      s.pixels = PackRows(stored, bits);
      // The default region would crop the width of 33 to 32.
      const Raster r = Read(BuildBmp(s), 64, 64);
      // Fatal checks, because the loop below would otherwise ask for pixels outside a raster of
      // the wrong size.
      ASSERT_EQ(r.width(), width);
      ASSERT_EQ(r.height(), 2);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x)
          EXPECT_EQ(r.pixel(x, y), palette[(3 * x + 5 * y + 1) % colours])
              << bits << " bits, width " << width << " at " << x << "," << y;
    }
  }
}

TEST(BitmapReader, BitFieldsScaleOverTheirFullRange) {
  struct Case {
    std::uint16_t bits;
    // In the order red, green, blue. They may sit anywhere in the pixel, as the last case with red
    // in the low byte shows, and one may be zero.
    std::array<std::uint32_t, 3> masks;
    std::uint32_t pixel;
    Colour expected;
  };
  // A component is its value times 255 divided by the mask's largest value, rounded to nearest: 16
  // of 31 is 131.6 and gives 132, 32 of 63 is 129.5 and gives 130. In the 2-3-1 case 0x4C00 holds
  // 1 of 3, 1 of 7 and 1 of 1, hence 85, 36 and 255. The 11-bit red is 1690 of 2047, which is
  // 210.5 and gives 211.
  const Case cases[] = {
      {16, {0xF800, 0x07E0, 0x001F}, 0xFFFF, clWhite},                   // 5-6-5 full
      {16, {0xF800, 0x07E0, 0x001F}, 0x8410, RGBColour(132, 130, 132)},  // 16/31, 32/63, 16/31
      {16, {0xC000, 0x3800, 0x0400}, 0x4C00, RGBColour(85, 36, 255)},    // 2-3-1 bits
      {16, {0xFF00, 0x00FF, 0}, 0x8040, RGBColour(0x80, 0x40, 0)},       // zero blue mask
      {32, {0xFFE00000, 0x001FFC00, 0x3FF}, 0xD3400000, RGBColour(211, 0, 0)},  // 11 bits
      {32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00102030, RGBColour(0x30, 0x20, 0x10)},
  };
  for (const Case& c : cases) {
    BmpFields s;
    s.bitsPerPixel = c.bits;
    s.compression = 3;
    s.masks = c.masks;
    s.pixels = PackRows({{c.pixel}}, c.bits);
    EXPECT_EQ(Read(BuildBmp(s)).pixel(0, 0), c.expected) << std::hex << c.pixel;
    s.headerSize = 124;  // the masks inside the header
    EXPECT_EQ(Read(BuildBmp(s)).pixel(0, 0), c.expected) << std::hex << c.pixel;
  }
}

TEST(BitmapReader, TopDownGivesTheSamePixelsAsBottomUp) {
  const std::vector<std::string> rows{"rlbk", "wyrl", "kkkb"};
  BmpFields bottomUp = Indexed8(rows);
  BmpFields topDown = bottomUp;
  // The negative height marks the rows as stored top first, so the pixels have to be packed again
  // in that order below. Left as they were, the picture would come out upside down.
  topDown.height = -3;
  Rows values;
  for (const std::string& row : rows) {
    values.emplace_back();
    for (char c : row)
      values.back().push_back(std::string("krlbwy").find(c));
  }
  topDown.pixels = PackRows(values, 8, false);
  EXPECT_EQ(Picture(Read(BuildBmp(bottomUp)), kNoBackground), rows);
  EXPECT_EQ(Picture(Read(BuildBmp(topDown)), kNoBackground), rows);
}

TEST(BitmapReader, CoreHeaderWithThreeByteTableAnd24Bits) {
  BmpFields indexed = Indexed8({"rlb", "wyk"});
  indexed.headerSize = 12;  // no used-colours field: the full 256 entries of 3 bytes
  // Grey fills the table up to 256 entries. With fewer, the reader would take the first pixel
  // bytes for table entries.
  indexed.palette.resize(256, clGray);
  EXPECT_EQ(Picture(Read(BuildBmp(indexed)), kNoBackground),
            (std::vector<std::string>{"rlb", "wyk"}));

  BmpFields rgb;
  rgb.headerSize = 12;
  rgb.width = 2;
  rgb.height = 2;
  rgb.bitsPerPixel = 24;
  // 0x123456 has three different components, so swapping red and blue would be noticed. Each row
  // is 6 bytes of pixels and 2 of padding.
  rgb.pixels = PackRows({{Bgr(clRed), Bgr(0x123456)}, {Bgr(clBlue), Bgr(clWhite)}}, 24);
  const Raster r = Read(BuildBmp(rgb));
  EXPECT_EQ(r.pixel(0, 0), clRed);
  EXPECT_EQ(r.pixel(1, 0), 0x123456u);
  EXPECT_EQ(r.pixel(0, 1), clBlue);
  EXPECT_EQ(r.pixel(1, 1), clWhite);
}

TEST(BitmapReader, PixelsTheDataDoesNotReachKeepValueZero) {
  // Four rows stored bottom-up; the data stops inside the second stored row.
  BmpFields s = Indexed8({"rlbw", "lbwy", "bwyr", "wyrl"});
  s.palette[0] = clAqua;  // index 0 is not black, so zero bytes show
  // Leaves the whole bottom row "wyrl" and the first two pixels of "bwyr" above it. Everything
  // after that shows index 0, here aqua.
  s.pixels.resize(4 + 2);
  // Claims all four rows although only 6 bytes are there, so the end of the file is what stops the
  // reading.
  s.imageSize = 16;
  EXPECT_EQ(Picture(Read(BuildBmp(s)), kNoBackground),
            (std::vector<std::string>{"aaaa", "aaaa", "bwaa", "wyrl"}));

  // The image-size field limits the data even where the file holds more.
  BmpFields limited = Indexed8({"rlbw", "lbwy"});
  // Only "lb" of the bottom row "lbwy" counts. The other six pixels keep index 0, which is black
  // in this table.
  limited.imageSize = 2;
  EXPECT_EQ(Picture(Read(BuildBmp(limited)), kNoBackground),
            (std::vector<std::string>{"kkkk", "lbkk"}));

  // Without a table, value 0 is black.
  BmpFields rgb;
  rgb.width = 1;
  rgb.height = 2;
  rgb.pixels = PackRows({{Bgr(clRed)}, {Bgr(clLime)}}, 24);
  // A row is 3 bytes plus 1 of padding, so just the bottom one, lime, is left.
  rgb.pixels.resize(4);
  const Raster r = Read(BuildBmp(rgb));
  EXPECT_EQ(r.pixel(0, 0), clBlack);
  EXPECT_EQ(r.pixel(0, 1), clLime);
}

TEST(BitmapReader, PixelDataOffsetIsHonouredOnlyAfterTheTableAndInsideTheFile) {
  const std::vector<std::string> rows{"rlb", "wyk"};
  BmpFields gap = Indexed8(rows);
  // Starting right after the table would show the gap as pixels, so here the offset has to be
  // followed.
  gap.gap = 5;
  EXPECT_EQ(Picture(Read(BuildBmp(gap)), kNoBackground), rows);

  // An offset pointing back into the table: the data starts right after the table.
  BmpFields inside = Indexed8(rows);
  // Points at the second table entry, while the table ends at 14 + 40 + 24 = 78. Following it
  // would show colour bytes as pixels.
  inside.pixelDataOffset = 14 + 40 + 4;
  EXPECT_EQ(Picture(Read(BuildBmp(inside)), kNoBackground), rows);

  // An offset at or past the end of the file: the same.
  BmpFields past = Indexed8(rows);
  // The first position with no byte behind it, the smallest offset that has to be ignored for this
  // reason. The largest possible one follows below.
  past.pixelDataOffset = static_cast<std::uint32_t>(BuildBmp(past).size());
  EXPECT_EQ(Picture(Read(BuildBmp(past)), kNoBackground), rows);
  past.pixelDataOffset = 0xFFFFFFFF;
  EXPECT_EQ(Picture(Read(BuildBmp(past)), kNoBackground), rows);
}

TEST(BitmapReader, ColourTablesBesideDirectColoursAndShortTables) {
  BmpFields rgb;
  rgb.width = 2;
  rgb.bitsPerPixel = 24;
  // These 8 bytes stand between the header and the pixels and must be skipped. No yellow may
  // appear, since the colours come from the pixels alone.
  rgb.palette = {clYellow, clYellow};
  rgb.coloursUsed = 2;
  rgb.pixels = PackRows({{Bgr(clRed), 0}}, 24);
  EXPECT_EQ(Picture(Read(BuildBmp(rgb)), kNoBackground), (std::vector<std::string>{"rk"}));

  // Used colours 2 at 8 bits: indexes 2 and up lie past the table and are black.
  BmpFields shortTable = Indexed8({"krlb"});
  // The stored indexes are 0, 1, 2 and 3. The first two now mean white and red, and the last two
  // have no entry.
  shortTable.palette = {clWhite, clRed};
  shortTable.coloursUsed = 2;
  EXPECT_EQ(Picture(Read(BuildBmp(shortTable)), kNoBackground), (std::vector<std::string>{"wrkk"}));
}

TEST(BitmapReader, GivesTheTopLeftCornerOfTheRegion) {
  // 100 × 80, each pixel red where x + y is even: the corner starts with the picture's top row.
  BmpFields big;
  big.width = 100;
  big.height = 80;
  big.bitsPerPixel = 8;
  big.palette = {clBlack, clRed, clBlue};
  big.coloursUsed = 3;
  Rows values(80, std::vector<std::uint32_t>(100));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      values[y][x] = (x + y) % 2 ? 0 : 1;
  // A blue mark at the top left. The red and black pattern looks much the same anywhere, so this
  // is what proves that the corner was taken from the top and the left.
  values[0][0] = 2;
  big.pixels = PackRows(values, 8);
  const Raster corner = Read(BuildBmp(big));
  ASSERT_EQ(corner.width(), 32);
  ASSERT_EQ(corner.height(), 32);
  EXPECT_EQ(corner.pixel(0, 0), clBlue);
  EXPECT_EQ(corner.pixel(1, 0), clBlack);
  EXPECT_EQ(corner.pixel(31, 31), clRed);
  EXPECT_EQ(corner.pixel(30, 31), clBlack);

  // Only the table of this one is kept, as size and pixels are replaced. A picture smaller than
  // the region keeps its own size and is not filled up to 32 × 32.
  BmpFields small = Indexed8({"rl"});
  small.width = 20;
  small.height = 10;
  small.pixels = PackRows(Rows(10, std::vector<std::uint32_t>(20, 1)), 8);
  const Raster r = Read(BuildBmp(small));
  EXPECT_EQ(r.width(), 20);
  EXPECT_EQ(r.height(), 10);
  // A region without width gives an empty raster and not an error.
  EXPECT_TRUE(Read(BuildBmp(small), 0, 5).isEmpty());
}

TEST(BitmapReader, ReadsOnlyTheBytesOfTheCorner) {
  BmpFields big;
  big.width = 1000;
  big.height = 1000;
  big.bitsPerPixel = 8;
  big.palette = {clBlack, clRed};
  big.coloursUsed = 2;
  big.pixels.assign(1000 * 1000, 1);
  const Bytes8 bytes = BuildBmp(big);
  CountingSource source(bytes);
  const Raster corner = ReadBitmap(source);
  EXPECT_EQ(corner.pixel(31, 31), clRed);
  // 58 bytes allowed for the headers, 8 for the two table entries and 1024 for the corner's
  // pixels: 1090 out of a file of 1,000,062. Reading whole rows, or every row up to the corner,
  // would go far beyond that.
  EXPECT_LE(source.requested, 14u + 4 + 40 + 8 + 32 * 32);

  // 60 bytes claiming 65535 × 65535 pixels of 32 bits: a corner of zeros, nothing more read.
  BmpFields huge;
  // The claimed pixels would take about 17 GB, more than 32-bit arithmetic can hold. The top rows
  // lie at the far end of that, so the 6 bytes present belong to the bottom row and the corner
  // gets none of them.
  huge.width = 65535;
  huge.height = 65535;
  huge.bitsPerPixel = 32;
  huge.pixels = {0x11, 0x22, 0x33, 0, 0, 0};
  const Bytes8 small = BuildBmp(huge);
  ASSERT_EQ(small.size(), 60u);
  CountingSource hugeSource(small);
  const Raster hugeCorner = ReadBitmap(hugeSource);
  EXPECT_EQ(hugeCorner.width(), 32);
  EXPECT_EQ(hugeCorner.pixel(0, 0), clBlack);
  EXPECT_LE(hugeSource.requested, 60u);
}

// A run-length stream and the picture it stands for. The stream fills the bottom row first, so the
// last string in `expected` is the first one decoded.
struct RleCase {
  const char* what;
  std::uint16_t bits;
  int width;
  int height;
  Bytes8 data;
  std::vector<std::string> expected;  // 'k' is index 0, never reached or written
};

TEST(BitmapReader, DecodesRunLengthData) {
  // A pair is a count and an index; after a count of 0 comes 0 for end of line, 1 for end of
  // bitmap, 2 for a move right and up, or a larger number of literal pixels. In the delta case 'r'
  // lands at x 0, the move by 2 and 1 leads to x 3 one row up, and 'l' is written there. Five
  // literal 4-bit pixels fill 3 bytes, so one padding byte follows them before the next pair.
  const RleCase cases[] = {
      {"RLE8 runs and end of line", 8, 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, {"bbbb", "rrll"}},
      {"RLE8 absolute, padded to words", 8, 4, 2, {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, {"kkkk", "rlbw"}},
      {"RLE8 delta skips pixels",
       8,
       4,
       3,
       {1, 1, 0, 2, 2, 1, 1, 2, 0, 1},
       {"kkkk", "kkkl", "rkkk"}},
      {"RLE8 early end of bitmap", 8, 3, 2, {1, 5, 0, 1, 3, 1}, {"kkk", "ykk"}},
      {"RLE8 run past the row's end is cut", 8, 3, 2, {9, 2, 0, 0, 1, 3, 0, 1}, {"bkk", "lll"}},
      {"RLE8 data ends without end of bitmap", 8, 3, 2, {3, 4}, {"kkk", "www"}},
      {"RLE8 data after the top row is ignored", 8, 2, 1, {2, 1, 0, 0, 2, 2, 0, 1}, {"rr"}},
      {"RLE8 delta past the top ends", 8, 2, 2, {0, 2, 0, 5, 2, 1}, {"kk", "kk"}},
      {"RLE4 runs alternate two indexes", 4, 5, 1, {5, 0x12, 0, 1}, {"rlrlr"}},
      {"RLE4 absolute, padded to words", 4, 5, 1, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}, {"rlbwy"}},
      {"RLE4 absolute cut by the end of data", 4, 4, 1, {0, 4, 0x12}, {"rlkk"}},
  };
  for (const RleCase& c : cases) {
    const Raster r = Read(BuildBmp(Rle(c.bits, c.width, c.height, c.data)));
    EXPECT_EQ(Picture(r, kNoBackground), c.expected) << c.what;
  }
}

TEST(BitmapReader, RunLengthKeepsOnlyTheCornerOfATallPicture) {
  // 40 rows of 40: the bottom stored row is red, every other row blue (one run each).
  Bytes8 data{40, 1, 0, 0};
  // Each round adds one row: a run of 40 blue pixels, then the end of the line.
  for (int row = 1; row < 40; ++row)
    data.insert(data.end(), {40, 3, 0, 0});
  data.insert(data.end(), {0, 1});
  const Raster r = Read(BuildBmp(Rle(8, 40, 40, data)));
  ASSERT_EQ(r.width(), 32);
  ASSERT_EQ(r.height(), 32);
  // The corner holds the last 32 rows of the stream. The 8 before them, red one included, must be
  // decoded to find where the next begins, and then dropped. Column 31 is the corner's last, in
  // the middle of a run of 40.
  for (int y = 0; y < 32; ++y)
    EXPECT_EQ(r.pixel(31, y), clBlue) << y;
  // With room for the whole picture the red row is there at the bottom, so its absence above is
  // due to the cropping.
  EXPECT_EQ(Read(BuildBmp(Rle(8, 40, 40, data)), 64, 64).pixel(0, 39), clRed);
}

}  // namespace
