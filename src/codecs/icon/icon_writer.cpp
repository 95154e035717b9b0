#include "codecs/icon/icon_writer.h"

#include <array>
#include <cstddef>

#include "codecs/bytes/little_endian_writer.h"
#include "codecs/dib/dib.h"
#include "codecs/dib/dib_colour_table.h"
#include "codecs/dib/dib_header.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_directory.h"

namespace {

constexpr std::uint32_t kColourTableSize = kDibColourEntrySize * kStandardPalette.size();
constexpr std::uint16_t kColourBits = 4;

int SquaredDistance(Colour a, Colour b) {
  const int red = RedOf(a) - RedOf(b);
  const int green = GreenOf(a) - GreenOf(b);
  const int blue = BlueOf(a) - BlueOf(b);
  return red * red + green * green + blue * blue;
}

// Appends `height` zeroed rows of `stride` bytes, bottom row first, and lets
// `fillRow(row, y)` set the bits of the pixels of row y.
template <typename FillRow>
void AppendRowsBottomUp(std::vector<std::uint8_t>& out, int height, std::size_t stride,
                        FillRow fillRow) {
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    out.resize(rowStart + stride, 0);
    fillRow(out.data() + rowStart, y);
  }
}

}  // namespace

std::uint8_t NearestPaletteIndex(Colour colour) {
  std::uint8_t best = 0;
  int bestDistance = SquaredDistance(colour, kStandardPalette[0]);
  for (std::uint8_t i = 1; i < kStandardPalette.size() && bestDistance > 0; ++i) {
    const int distance = SquaredDistance(colour, kStandardPalette[i]);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<std::uint8_t> EncodeIconFile(const IconImage& image) {
  const Raster& colour = image.colour;
  const Raster& mask = image.mask;
  const int width = colour.width();
  const int height = colour.height();

  // Every size and offset first.
  const auto colourStride = static_cast<std::uint32_t>(DibRowStride(width, kColourBits));
  const auto maskStride = static_cast<std::uint32_t>(DibRowStride(width, 1));
  const std::uint32_t colourImageSize = colourStride * height;
  const std::uint32_t maskSize = maskStride * height;
  const std::uint32_t imageOffset = IconFileHeader::kSize + IconDirEntry::kSize;
  const std::uint32_t imageSize =
      DibInfoHeader::kSize + kColourTableSize + colourImageSize + maskSize;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(imageOffset + imageSize);
  LittleEndianWriter out(bytes);

  IconFileHeader file;
  file.type = IconFileHeader::kTypeIcon;
  file.imageCount = 1;
  WriteIconFileHeader(out, file);

  IconDirEntry entry;
  entry.width = width & 0xFF;
  entry.height = height & 0xFF;
  entry.colourCount = 1 * kColourBits;  // planes × bits per pixel, as the bitmap's header gives it
  entry.planesAndBits = 0;              // reserved (where other writers put planes and bit count)
  entry.imageSize = imageSize;
  entry.imageOffset = imageOffset;
  WriteIconDirEntry(out, entry);

  DibInfoHeader info;  // no compression, no resolution, the full colour table
  info.headerSize = DibInfoHeader::kSize;
  info.width = width;
  info.height = 2 * height;  // the colour image and the mask
  info.planes = 1;
  info.bitsPerPixel = kColourBits;
  info.compression = kCompressionNone;
  info.imageSize = colourImageSize;  // the colour image alone, not the mask
  WriteDibInfoHeader(out, info);

  WriteDibColourTable(out, kStandardPalette);

  AppendRowsBottomUp(bytes, height, colourStride, [&](std::uint8_t* row, int y) {
    const Colour* pixels = colour.row(y);
    for (int x = 0; x < width; ++x)
      row[x / 2] |= NearestPaletteIndex(pixels[x]) << (x % 2 == 0 ? 4 : 0);
  });
  // The mask is the colour image's size; pixel() keeps a smaller one safe all the same.
  AppendRowsBottomUp(bytes, height, maskStride, [&](std::uint8_t* row, int y) {
    for (int x = 0; x < width; ++x)
      if (mask.pixel(x, y) != clBlack) row[x / 8] |= 0x80 >> (x % 8);
  });
  return bytes;
}

std::vector<std::uint8_t> IconFileImage(const Icon& icon) {
  if (!icon.isValid()) throw FileError(kIconNotValid);
  return EncodeIconFile(icon.image());
}
