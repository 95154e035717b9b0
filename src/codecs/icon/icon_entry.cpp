// An icon image is accepted when its bytes in the file (from its offset, at most its declared
// size, never past the end of the file) hold all that its header implies: a 40-byte header with
// 1 plane, no compression, 1, 4, 8, 16, 24 or 32 bits per pixel, a width and a height (half the
// height field) of 1 to 1024, and a used-colours field of 0 or the full table size; then the full
// colour table (2, 16 or 256 entries for 1, 4 or 8 bits), the colour rows and the 1-bit mask rows,
// bottom-up. Only the bytes of that layout are read. A 32-bit pixel's fourth byte plays no part.
//
// An image whose bytes start with the PNG signature is a PNG of the directory entry's width and
// height (a byte of 0 meaning 256), decoded whole from those bytes alone. It has no mask: a pixel
// whose alpha is below 128 is transparent (mask set, colour black, as icon writers store it),
// any other opaque in its stored colour, not blended. It is then scaled as a 32-bit image is.
//
// Everything else is "Icon image is not valid".
#include "codecs/icon/icon_entry.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "codecs/dib/dib.h"
#include "codecs/dib/dib_colour_table.h"
#include "codecs/dib/dib_header.h"
#include "codecs/dib/dib_pixels.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_scaler.h"
#include "codecs/png/png_codec.h"
#include "picture/picture_fit.h"

namespace {

constexpr int kMaxIconSide = 1024;

void Check(bool condition) {
  if (!condition) throw FileError(kIconNotValid);
}

// A width or height byte of a directory entry.
int EntrySide(std::uint8_t side) {
  return side == 0 ? 256 : side;
}

// The PNG image in the `available` bytes from `offset`.
IconImage ReadPngImage(ByteSource& source, const IconDirEntry& entry, std::uint64_t offset,
                       std::uint64_t available, IconSize size) {
  const int width = EntrySide(entry.width);
  const int height = EntrySide(entry.height);
  const std::optional<std::vector<std::uint8_t>> rgba =
      DecodePngRgba(source, offset, available, width, height);
  Check(rgba.has_value());
  IconScaler colourImage(width, height, size.width, size.height);
  IconScaler mask(width, height, size.width, size.height);
  std::vector<Colour> colours(width);
  std::vector<Colour> maskBits(width);
  const std::uint8_t* pixel = rgba->data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, pixel += 4) {
      const bool opaque = pixel[3] >= kOpaqueAlpha;
      colours[x] = opaque ? RGBColour(pixel[0], pixel[1], pixel[2]) : clBlack;
      maskBits[x] = opaque ? clBlack : clWhite;
    }
    colourImage.addRow(y, colours);
    mask.addRow(y, maskBits);
  }
  return IconImage{mask.result(), colourImage.result()};
}

}  // namespace

IconImage ReadIconEntryImage(ByteSource& source, const IconDirEntry& entry, IconSize size) {
  const std::uint64_t fileSize = source.size();
  const std::uint64_t offset = entry.imageOffset;
  const std::uint64_t available =
      offset < fileSize ? std::min<std::uint64_t>(entry.imageSize, fileSize - offset) : 0;
  Check(available >= DibInfoHeader::kSize);

  const auto headerBytes = ReadExactly(source, offset, DibInfoHeader::kSize, kIconNotValid);
  if (StartsWithPngSignature(headerBytes))
    return ReadPngImage(source, entry, offset, available, size);
  ByteCursor in(headerBytes, kIconNotValid);
  const DibInfoHeader header = ReadDibInfoHeader(in);
  const int bits = header.bitsPerPixel;
  const std::uint32_t tableSize = FullColourTableSize(bits);
  const std::uint32_t height = static_cast<std::uint32_t>(header.height) >> 1;
  Check(header.headerSize == DibInfoHeader::kSize && header.planes == 1 &&
        header.compression == kCompressionNone && IsDibDepth(bits));
  Check(header.width >= 1 && header.width <= kMaxIconSide && height >= 1 && height <= kMaxIconSide);
  Check(header.coloursUsed == 0 || (tableSize != 0 && header.coloursUsed == tableSize));

  const int width = header.width;
  const std::uint64_t colourStride = DibRowStride(width, bits);
  const std::uint64_t maskStride = DibRowStride(width, 1);
  const std::uint64_t tableOffset = offset + DibInfoHeader::kSize;
  const std::uint64_t colourOffset = tableOffset + kDibColourEntrySize * tableSize;
  const std::uint64_t maskOffset = colourOffset + colourStride * height;
  Check(maskOffset + maskStride * height - offset <= available);

  // Table, colour rows and mask rows in one read; the check above bounds it by the file's size.
  const auto image = ReadExactly(source, tableOffset,
                                 maskOffset + maskStride * height - tableOffset, kIconNotValid);
  const auto bytesAt = [&](std::uint64_t at, std::uint64_t count) {
    return std::span(image).subspan(static_cast<std::size_t>(at - tableOffset),
                                    static_cast<std::size_t>(count));
  };
  std::vector<Colour> palette = ReadDibColourTable(
      bytesAt(tableOffset, kDibColourEntrySize * tableSize), kDibColourEntrySize);

  const int rows = static_cast<int>(height);
  const DibRowUnpacker colours(bits, std::move(palette), DefaultColourMasks(bits));
  const DibRowUnpacker maskBits(1, {clBlack, clWhite});
  IconScaler colourImage(width, rows, size.width, size.height);
  IconScaler mask(width, rows, size.width, size.height);
  std::vector<Colour> row(width);
  for (int stored = 0; stored < rows; ++stored) {
    const int y = rows - 1 - stored;
    colours.unpack(bytesAt(colourOffset + stored * colourStride, colourStride), row);
    colourImage.addRow(y, row);
    maskBits.unpack(bytesAt(maskOffset + stored * maskStride, maskStride), row);
    mask.addRow(y, row);
  }
  return IconImage{mask.result(), colourImage.result()};
}
