/*
 * Checks 4-bit icon files in two independent ways: against bytes worked out by hand, and by
 * letting Qt decode them. A drawing passes through ComposeIconImage, which yields a colour raster
 * and a mask raster, and then EncodeIconFile, which packs both into one file. The byte tests
 * compare that result with fixed offsets and a blank file. The Qt tests put files in a temporary
 * folder and compare each decoded pixel with the rasters they came from. Nearest-colour matching
 * and the error for an empty icon are tested directly.
 */
#include "codecs/icon/icon_writer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "codecs/dib/dib.h"
#include "codecs/file_error.h"
#include "picture/composition.h"
#include "pipeline/icon_save.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// File layout for 32 × 32: colour image at 126 (16 bytes a row), mask at 638 (4 bytes a row),
// both bottom row first.
constexpr std::size_t kColourImage = 126;
// The offsets follow from one another: 6 + 16 + 40 bytes of headers and 64 of colour table give
// 126, 32 rows of 16 bytes lead to 638, and 32 rows of 4 bytes end the file at 766.
constexpr std::size_t kMask = 638;
constexpr std::size_t kFileSize = 766;

// The header, directory entry and bitmap header of every 32 × 32 file.
const Bytes kHeader32 = {
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x02,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The colour table as blue, green, red, 0.
const Bytes kColourTable = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x80, 0x00,
    0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00, 0x00, 0xC0, 0xC0, 0xC0, 0x00,
    0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};

// The range is not checked, so `from + count` must lie within `bytes`; callers assert the file
// size first.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

Icon ComposedIcon(const Raster& drawing, Colour transparent = clWhite, IconSize size = {32, 32}) {
  return Icon(ComposeIconImage(drawing, transparent, size));
}

Bytes FileOf(const Raster& drawing, Colour transparent = clWhite) {
  return EncodeIconFile(ComposeIconImage(drawing, transparent, {32, 32}));
}

// Each drawing's file is the blank drawing's file (no colour, every pixel transparent) with
// exactly the listed bytes changed.
TEST(IconFile, DrawingsChangeExactlyTheirBytesOfTheBlankFile) {
  // 62 header bytes, 64 of table, 512 of index 0 and 128 of set mask bits make 766. A set mask bit
  // means transparent.
  Bytes blank = kHeader32;
  blank.insert(blank.end(), kColourTable.begin(), kColourTable.end());
  blank.insert(blank.end(), 512, 0x00);
  blank.insert(blank.end(), 128, 0xFF);
  ASSERT_EQ(blank.size(), kFileSize);

  struct Patch {
    std::size_t offset;
    Bytes bytes;
  };
  // Two pixels share a byte with the left one in the high half, so indexes 0, 1, 2, 3 pack as
  // 0x01, 0x23.
  const Bytes ascending = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const Bytes descending = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  const auto twice = [](const Bytes& half) {
    Bytes row = half;
    row.insert(row.end(), half.begin(), half.end());
    return row;
  };
  const struct {
    const char* name;
    std::function<void(Raster&)> draw;  // on white
    Colour transparent;
    std::vector<Patch> patches;
  } cases[] = {
      {"blank", [](Raster&) {}, clWhite, {}},
      // Rows are stored bottom row first: the top row is the last.
      {"top-left red pixel",
       [](Raster& r) { r.setPixel(0, 0, clRed); },
       clWhite,
       {{622, {0x90}}, {762, {0x7F}}}},
      {"opaque black differs from transparent only in the mask bit",
       [](Raster& r) { r.setPixel(9, 31, clBlack); },
       clWhite,
       {{kMask + 1, {0xBF}}}},  // bit 6
      {"fully opaque: all white, red transparent",
       [](Raster&) {},
       clRed,
       {{kColourImage, Bytes(512, 0xFF)}, {kMask, Bytes(128, 0x00)}}},
      {"colours off the table: nearly red, nearly white and opaque",
       [](Raster& r) {
         // Transparency is decided on the drawing's own colour, before matching to the table:
         // 0xFAFAFA is stored as white's index 15 but stays opaque because it is not exactly
         // clWhite. The two pixels share the byte 0x9F, and their two mask bits are cleared,
         // giving 0x3F.
         r.setPixel(0, 0, 0x1010F0);
         r.setPixel(1, 0, 0xFAFAFA);
       },
       clWhite,
       {{622, {0x9F}}, {762, {0x3F}}}},
      // Top row: the table in order, twice; second row: the table backwards, twice; black
      // elsewhere, and opaque everywhere.
      {"every palette colour as its own index",
       [](Raster& r) {
         // The black fill replaces the white ground, so the other rows hold index 0. No pixel
         // equals the transparent colour 0x123456, which leaves the whole mask zero.
         r.brush.colour = clBlack;
         r.fillRect(0, 0, 32, 32);
         for (int x = 0; x < 32; ++x) {
           r.setPixel(x, 0, kStandardPalette[x % 16]);
           r.setPixel(x, 1, kStandardPalette[15 - x % 16]);
         }
       },
       0x123456,
       {{kColourImage + 31 * 16, twice(ascending)},
        {kColourImage + 30 * 16, twice(descending)},
        {kMask, Bytes(128, 0x00)}}},
  };
  for (const auto& c : cases) {
    Raster drawing(32, 32, clWhite);
    c.draw(drawing);
    Bytes expected = blank;
    for (const Patch& patch : c.patches)
      std::copy(patch.bytes.begin(), patch.bytes.end(), expected.begin() + patch.offset);
    // Comparing whole files also catches a change outside the listed patches.
    EXPECT_EQ(FileOf(drawing, c.transparent), expected) << c.name;
  }
}

TEST(IconFile, ColoursOffTheTableGoToTheNearestTableColour) {
  for (std::uint8_t i = 0; i < kStandardPalette.size(); ++i)
    EXPECT_EQ(NearestPaletteIndex(kStandardPalette[i]), i);
  struct Case {
    Colour colour;
    std::uint8_t index;
  };
  // Colours are written blue, green, red from the high byte down, so 0x0000F0 is nearly red.
  // 0x909090 is 16 away from grey 0x808080 in each channel but 48 from 0xC0C0C0, hence index 8.
  const Case cases[] = {
      {0x010101, 0},  {0x0000F0, 9},  {0x00007A, 1},  {0xC8C8C8, 7}, {0x909090, 8},
      {0xFEFEFE, 15}, {0x20FF20, 10}, {0xF000F0, 13}, {0x7F7F00, 6}, {0xFF0010, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestPaletteIndex(c.colour), c.index) << c.colour;
}

TEST(IconFile, LargerIconHasItsOwnSizesAndTheDrawingTopLeft) {
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(0, 0, clRed);
  const Bytes file = EncodeIconFile(ComposeIconImage(drawing, clWhite, {48, 48}));
  // Rows of 24 colour bytes and 8 mask bytes; 40 + 64 + 1152 + 384 bytes of image.
  ASSERT_EQ(file.size(), 22u + 1640u);
  EXPECT_EQ(Slice(file, 6, 2), (Bytes{48, 48}));
  EXPECT_EQ(Slice(file, 14, 4), (Bytes{0x68, 0x06, 0x00, 0x00}));  // 1640
  // The height field is 96, twice the 48 rows, because it counts the colour image and the mask
  // together.
  EXPECT_EQ(Slice(file, 26, 8), (Bytes{48, 0, 0, 0, 96, 0, 0, 0}));
  // This size covers the colour image alone, 48 × 24, whereas the directory's 1640 also includes
  // header, table and mask.
  EXPECT_EQ(Slice(file, 42, 4), (Bytes{0x80, 0x04, 0x00, 0x00}));  // 1152
  // Rows are stored bottom first, so 47 rows come before the top one in each image.
  const std::size_t topColourRow = 126 + 47 * 24;
  const std::size_t topMaskRow = 126 + 1152 + 47 * 8;
  EXPECT_EQ(file[topColourRow], 0x90);
  EXPECT_EQ(Slice(file, topColourRow + 1, 23), Bytes(23, 0x00));
  // 48 pixels: 0x7F, then five bytes of transparent pixels, then two bytes of padding.
  EXPECT_EQ(Slice(file, topMaskRow, 8), (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST(IconFileImage, AnIconWithoutAnImageIsNotValid) {
  // Only FileError is caught; an exception of another type escapes and fails the test.
  try {
    IconFileImage(Icon{});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Icon image is not valid");
  }
}

// ---------------------------------------------------------------------------------------------
// Saved files read by Qt's own ICO plug-in.

QImage ReadWithQt(const std::string& path) {
  // Naming the format asks for the ICO handler explicitly. A failed read gives a null image, which
  // is returned as it is for the caller to assert on.
  QImageReader reader(QString::fromStdString(path), "ico");
  QImage image = reader.read();
  if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32);
  return image;
}

// The pixel Qt should give for the icon's pixel (x, y): the colour where opaque, none where
// transparent.
void ExpectQtSeesTheIcon(const QImage& read, const IconImage& image, const char* what) {
  // A failed ASSERT leaves only this helper, so the calling test carries on, for instance with its
  // next width.
  ASSERT_FALSE(read.isNull()) << what;
  ASSERT_EQ(read.width(), image.colour.width()) << what;
  ASSERT_EQ(read.height(), image.colour.height()) << what;
  for (int y = 0; y < read.height(); ++y) {
    for (int x = 0; x < read.width(); ++x) {
      const QRgb p = read.pixel(x, y);
      if (image.mask.pixel(x, y) == clWhite) {
        EXPECT_EQ(qAlpha(p), 0) << what << " at " << x << "," << y;
      } else {
        // The match is exact, so opaque pixels must already have table colours; others would come
        // back as their nearest table colour.
        const Colour c = image.colour.pixel(x, y);
        EXPECT_EQ(p, qRgba(RedOf(c), GreenOf(c), BlueOf(c), 255))
            << what << " at " << x << "," << y;
      }
    }
  }
}

TEST(IconFileReadByQt, SavedDrawingDecodesToTheSamePixels) {
  Raster drawing(32, 32, clWhite);
  // Pixels skipped here stay white and so become transparent, as do those given index 15: (3, 10)
  // yields 31 % 16 = 15. The expected image is therefore the composed icon, not the drawing.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x + 3 * y) % 5 != 0) drawing.setPixel(x, y, kStandardPalette[(x * 7 + y) % 16]);
  const Icon icon = ComposedIcon(drawing);
  TemporaryFolder folder;
  const std::string path = folder / "drawing.ico";
  SaveIconFile(icon, path);
  ExpectQtSeesTheIcon(ReadWithQt(path), icon.image(), "drawing");
}

TEST(IconFileReadByQt, RowPaddingIsRightAtEveryWidth) {
  // The fixed seed gives the same pictures on every run.
  std::mt19937 random(7);
  TemporaryFolder folder;
  // Widths on both sides of the 4-byte row boundaries: a mask row takes 4 bytes at 32 and 8 at 33,
  // a colour row 4 at 8 and 8 at 9. Odd widths also end halfway through a colour byte.
  for (int width : {1, 7, 8, 9, 31, 32, 33, 47}) {
    const int height = 5;
    IconImage image{Raster(width, height, clWhite), Raster(width, height, clBlack)};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (random() % 3 == 0) continue;  // transparent
        image.mask.setPixel(x, y, clBlack);
        image.colour.setPixel(x, y, kStandardPalette[random() % 16]);
      }
    }
    const std::string path = folder / ("w" + std::to_string(width) + ".ico");
    WriteBytes(path, EncodeIconFile(image));
    const std::string what = "width " + std::to_string(width);
    ExpectQtSeesTheIcon(ReadWithQt(path), image, what.c_str());
  }
}

}  // namespace
