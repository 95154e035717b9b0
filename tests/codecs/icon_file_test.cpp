/*
 * Checks the bytes of encoded icon files in two ways. The first tests compose a drawing into an
 * icon image, encode it and compare the result with hand-worked bytes at fixed offsets. The last
 * ones write the file to disk, let Qt's ICO reader decode it and compare each pixel with the image
 * that was encoded. Several byte tests take the blank drawing's file as a baseline and change only
 * the bytes a single pixel should affect, so they rely on the blank drawing's own test being
 * right.
 */
#include "codecs/icon_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <random>
#include <vector>

#include "picture/composition.h"
#include "codecs/dib.h"
#include "pipeline/icon_save.h"
#include "picture/platform_error.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// File layout for 32 × 32: colour image at 126 (16 bytes a row), mask at 638 (4 bytes a row),
// both bottom row first.
constexpr std::size_t kColourImage = 126;
// The colour image's 32 rows of 16 bytes end here, 126 + 512 = 638, and the mask's 32 rows of 4
// bytes then end at 766.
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

// Does no bounds check: from + count must not exceed the size, so a test whose file size could
// differ asserts the size first.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

Icon ComposedIcon(const Raster& drawing, Colour transparent = clWhite, IconSize size = {32, 32}) {
  return Icon(ComposeIconImage(drawing, transparent, size));
}

// With the default transparent colour, white pixels of the drawing become mask bits of 1.
Bytes FileOf(const Raster& drawing, Colour transparent = clWhite) {
  return EncodeIconFile(ComposeIconImage(drawing, transparent, {32, 32}));
}

TEST(IconFile, HeaderAndColourTableAreFixed) {
  const Bytes file = FileOf(Raster(32, 32, clWhite));
  ASSERT_EQ(file.size(), kFileSize);
  // The 62 bytes are 6 of file header, 16 of directory entry and 40 of bitmap header; the 64 of
  // the colour table follow.
  EXPECT_EQ(Slice(file, 0, 62), kHeader32);
  EXPECT_EQ(Slice(file, 62, 64), kColourTable);
}

TEST(IconFile, BlankDrawingIsAllZeroColoursAndAFullMask) {
  const Bytes file = FileOf(Raster(32, 32, clWhite));
  // A transparent pixel is stored as colour index 0, not as white's index 15; only its mask bit
  // tells it from black.
  EXPECT_EQ(Slice(file, kColourImage, 512), Bytes(512, 0x00));
  EXPECT_EQ(Slice(file, kMask, 128), Bytes(128, 0xFF));
}

TEST(IconFile, TopLeftRedPixelIsStoredInTheLastRow) {
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(0, 0, clRed);
  Bytes expected = FileOf(Raster(32, 32, clWhite));
  // 622 is 126 + 31 * 16, the last stored row. The left pixel of a byte is its high half, so red,
  // index 9, gives 0x90 beside a transparent 0.
  expected[622] = 0x90;
  // 762 is 638 + 31 * 4; the leftmost pixel is the highest bit, and clearing it turns 0xFF into
  // 0x7F.
  expected[762] = 0x7F;
  EXPECT_EQ(FileOf(drawing), expected);
}

TEST(IconFile, FullyOpaqueDrawingHasAnEmptyMask) {
  const Bytes file = FileOf(Raster(32, 32, clWhite), clRed);  // white is opaque now
  // White is index 15, so two opaque white pixels fill a byte with 0xFF.
  EXPECT_EQ(Slice(file, kColourImage, 512), Bytes(512, 0xFF));
  EXPECT_EQ(Slice(file, kMask, 128), Bytes(128, 0x00));
}

TEST(IconFile, EveryPaletteColourIsStoredAsItsOwnIndex) {
  // Top row: the table in order, twice; second row: the table backwards, twice. Opaque
  // everywhere: the transparent colour is not in the drawing.
  Raster drawing(32, 32, clBlack);
  for (int x = 0; x < 32; ++x) {
    drawing.setPixel(x, 0, kStandardPalette[x % 16]);
    drawing.setPixel(x, 1, kStandardPalette[15 - x % 16]);
  }
  const Bytes file = FileOf(drawing, 0x123456);
  // Two pixels share a byte: indices 0 and 1 give 0x01, 2 and 3 give 0x23. Sixteen pixels take 8
  // bytes, so each list is doubled to fill a 16-byte row.
  const Bytes ascending = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const Bytes descending = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  Bytes topRow = ascending;
  topRow.insert(topRow.end(), ascending.begin(), ascending.end());
  Bytes secondRow = descending;
  secondRow.insert(secondRow.end(), descending.begin(), descending.end());
  EXPECT_EQ(Slice(file, kColourImage + 31 * 16, 16), topRow);
  EXPECT_EQ(Slice(file, kColourImage + 30 * 16, 16), secondRow);
  EXPECT_EQ(Slice(file, kColourImage, 30 * 16), Bytes(30 * 16, 0x00));  // black rows
  EXPECT_EQ(Slice(file, kMask, 128), Bytes(128, 0x00));
}

TEST(IconFile, OpaqueBlackAndTransparentDifferOnlyInTheMaskBit) {
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(9, 31, clBlack);  // bottom row: first row stored
  Bytes expected = FileOf(Raster(32, 32, clWhite));
  // No colour byte changes, because opaque black is index 0 too. Clearing bit 6 of 0xFF leaves
  // 0xBF.
  expected[kMask + 1] = 0xBF;  // pixel 9: byte 1, bit 6
  EXPECT_EQ(FileOf(drawing), expected);
}

TEST(IconFile, ColoursOffTheTableGoToTheNearestTableColour) {
  for (std::uint8_t i = 0; i < kStandardPalette.size(); ++i)
    EXPECT_EQ(NearestPaletteIndex(kStandardPalette[i]), i);
  struct Case {
    Colour colour;
    std::uint8_t index;
  };
  // Colours are written 0xBBGGRR, so 0x0000F0 is close to red, index 9, and 0xFF0010 to blue,
  // index 12.
  const Case cases[] = {
      {0x010101, 0},  {0x0000F0, 9},  {0x00007A, 1},  {0xC8C8C8, 7}, {0x909090, 8},
      {0xFEFEFE, 15}, {0x20FF20, 10}, {0xF000F0, 13}, {0x7F7F00, 6}, {0xFF0010, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestPaletteIndex(c.colour), c.index) << c.colour;

  Raster drawing(32, 32, clWhite);
  drawing.setPixel(0, 0, 0x1010F0);  // nearly red
  // Transparency needs an exact match with the transparent colour and is settled before colours go
  // to the table. This pixel therefore ends as index 15, like white, yet stays opaque: the colour
  // byte is 0x9F and the mask loses its top two bits, 0x3F.
  drawing.setPixel(1, 0, 0xFAFAFA);  // nearly white, and opaque
  const Bytes file = FileOf(drawing);
  EXPECT_EQ(file[622], 0x9F);
  EXPECT_EQ(file[762], 0x3F);
}

TEST(IconFile, LargerIconHasItsOwnSizesAndTheDrawingTopLeft) {
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(0, 0, clRed);
  const Bytes file = EncodeIconFile(ComposeIconImage(drawing, clWhite, {48, 48}));
  // Rows of 24 colour bytes and 8 mask bytes; 40 + 64 + 1152 + 384 bytes of image.
  ASSERT_EQ(file.size(), 22u + 1640u);
  EXPECT_EQ(Slice(file, 6, 2), (Bytes{48, 48}));
  EXPECT_EQ(Slice(file, 14, 4), (Bytes{0x68, 0x06, 0x00, 0x00}));  // 1640
  // The bitmap header's height is 96, twice the icon's, because it counts the colour rows and the
  // mask rows together.
  EXPECT_EQ(Slice(file, 26, 8), (Bytes{48, 0, 0, 0, 96, 0, 0, 0}));
  // This size covers the colour rows alone, 48 * 24 = 1152, without the 384 mask bytes.
  EXPECT_EQ(Slice(file, 42, 4), (Bytes{0x80, 0x04, 0x00, 0x00}));  // 1152
  const std::size_t topColourRow = 126 + 47 * 24;
  const std::size_t topMaskRow = 126 + 1152 + 47 * 8;
  EXPECT_EQ(file[topColourRow], 0x90);
  EXPECT_EQ(Slice(file, topColourRow + 1, 23), Bytes(23, 0x00));
  // 48 pixels: 0x7F, then five bytes of transparent pixels, then two bytes of padding.
  EXPECT_EQ(Slice(file, topMaskRow, 8), (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST(IconFileImage, AnIconWithoutAnImageIsNotValid) {
  try {
    IconFileImage(Icon{});
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "Icon image is not valid");
  }
}

// ---------------------------------------------------------------------------------------------
// Saved files read by Qt's own ICO plug-in.

QImage ReadWithQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path), "ico");
  QImage image = reader.read();
  // A failed read stays a null image, which the comparison below reports. Otherwise every format
  // is brought to ARGB32, so that alpha and colour can be compared exactly.
  if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32);
  return image;
}

// The pixel Qt should give for the icon's pixel (x, y): the colour where opaque, none where
// transparent.
void ExpectQtSeesTheIcon(const QImage& read, const IconImage& image, const char* what) {
  ASSERT_FALSE(read.isNull()) << what;
  ASSERT_EQ(read.width(), image.colour.width()) << what;
  ASSERT_EQ(read.height(), image.colour.height()) << what;
  for (int y = 0; y < read.height(); ++y) {
    for (int x = 0; x < read.width(); ++x) {
      const QRgb p = read.pixel(x, y);
      if (image.mask.pixel(x, y) == clWhite) {
        // Only alpha is compared here; the colour stored under a transparent pixel does not count.
        EXPECT_EQ(qAlpha(p), 0) << what << " at " << x << "," << y;
      } else {
        const Colour c = image.colour.pixel(x, y);
        EXPECT_EQ(p, qRgba(RedOf(c), GreenOf(c), BlueOf(c), 255))
            << what << " at " << x << "," << y;
      }
    }
  }
}

TEST(IconFileReadByQt, SavedDrawingDecodesToTheSamePixels) {
  // Skipped pixels stay white and so transparent. Some drawn ones do too: (3, 10) gets index 31 %
  // 16 = 15, which is white.
  Raster drawing(32, 32, clWhite);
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
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 random(7);
  TemporaryFolder folder;
  // Rows are padded to 4 bytes, and the widths lie on both sides of the steps. A colour row takes
  // 4 bytes up to width 8 and 8 bytes at 9; a mask row takes 4 bytes up to 32 and 8 at 33.
  for (int width : {1, 7, 8, 9, 31, 32, 33, 47}) {
    const int height = 5;
    // Built directly rather than composed from a drawing, so that any width can be tried. The mask
    // comes first and starts all white, transparent; the colours start black, which is what
    // skipped pixels keep.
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
