// Accepted: the "BM" file header; a 12-byte core header or an info header of 40 bytes or more
// (40, 52, 56, 108, 124 with their masks inside from 52 on; 64, the OS/2 2.x header, and any
// other size read as 40 and the rest skipped); 1 plane; 1, 4, 8, 16, 24 or 32 bits per pixel;
// no compression, RLE8 (8 bits, bottom-up), RLE4 (4 bits, bottom-up) or bit fields (16 or 32
// bits, non-overlapping masks after a 40-byte header or inside a 52-byte and longer one); a
// colour table of up to 256 entries.
//
// "Stream read error": fewer than 14 bytes; a file that ends inside the info header, the masks
// or the colour table. "Bitmap image is not valid": an empty file, another signature, another
// plane count, an info header below 40 bytes other than 12, a table over 256 entries, a zero
// size, a negative width, and every other depth or compression (JPEG and PNG among them).
#include "codecs/bitmap/bitmap_layout.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "codecs/bitmap/bitmap_file_header.h"
#include "codecs/bytes/byte_cursor.h"
#include "codecs/dib/dib.h"
#include "codecs/dib/dib_colour_table.h"
#include "codecs/dib/dib_header.h"
#include "codecs/file_error.h"

namespace {

constexpr std::uint64_t kFileHeaderSize = BitmapFileHeader::kSize;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kMaxColourTable = 256;

BitmapFileHeader ReadFileHeader(ByteSource& source) {
  const auto bytes = ReadExactly(source, 0, kFileHeaderSize, kStreamReadError);
  ByteCursor in(bytes, kStreamReadError);
  return ReadBitmapFileHeader(in);
}

// The 12-byte core header: 16-bit unsigned size, planes and depth; no compression, no fields.
DibInfoHeader ReadCoreHeader(ByteSource& source) {
  const auto bytes = ReadExactly(source, kFileHeaderSize, kCoreHeaderSize, kStreamReadError);
  ByteCursor in(bytes, kStreamReadError);
  DibInfoHeader h;
  h.headerSize = in.u32();
  h.width = in.u16();
  h.height = in.u16();
  h.planes = in.u16();
  h.bitsPerPixel = in.u16();
  return h;
}

bool HasMasksInside(std::uint32_t headerSize) {
  return headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
}

ColourMasks ReadMasks(ByteCursor& in) {
  ColourMasks m;
  m.red = in.u32();
  m.green = in.u32();
  m.blue = in.u32();
  return m;
}

bool IsSupportedCompression(const DibInfoHeader& h, bool hasMasks) {
  switch (h.compression) {
    case kCompressionNone:
      return true;
    case kCompressionRle8:
      return h.bitsPerPixel == 8 && h.height > 0;
    case kCompressionRle4:
      return h.bitsPerPixel == 4 && h.height > 0;
    case kCompressionBitFields:
      return (h.bitsPerPixel == 16 || h.bitsPerPixel == 32) && hasMasks;
    default:
      return false;
  }
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

}  // namespace

BitmapLayout ReadBitmapLayout(ByteSource& source) {
  const std::uint64_t fileSize = source.size();
  if (fileSize == 0) throw FileError(kBitmapNotValid);
  const BitmapFileHeader file = ReadFileHeader(source);
  if (file.signature != BitmapFileHeader::kSignature) throw FileError(kBitmapNotValid);

  const auto sizeBytes = ReadExactly(source, kFileHeaderSize, 4, kStreamReadError);
  const std::uint32_t headerSize = ByteCursor(sizeBytes, kStreamReadError).u32();
  DibInfoHeader info;
  std::optional<ColourMasks> masks;
  if (headerSize == kCoreHeaderSize) {
    info = ReadCoreHeader(source);
  } else if (headerSize < DibInfoHeader::kSize) {
    throw FileError(kBitmapNotValid);
  } else {
    if (headerSize > fileSize - kFileHeaderSize) throw FileError(kStreamReadError);
    const auto bytes = ReadExactly(source, kFileHeaderSize, std::min<std::uint32_t>(headerSize, 52),
                                   kStreamReadError);
    ByteCursor in(bytes, kStreamReadError);
    info = ReadDibInfoHeader(in);
    if (HasMasksInside(headerSize)) masks = ReadMasks(in);
  }
  if (info.planes != 1) throw FileError(kBitmapNotValid);

  std::uint64_t tableOffset = kFileHeaderSize + headerSize;
  if (headerSize == DibInfoHeader::kSize && info.compression == kCompressionBitFields &&
      (info.bitsPerPixel == 16 || info.bitsPerPixel == 32)) {
    const auto bytes = ReadExactly(source, tableOffset, 12, kStreamReadError);
    ByteCursor in(bytes, kStreamReadError);
    masks = ReadMasks(in);
    tableOffset += 12;
  }

  const bool core = headerSize == kCoreHeaderSize;
  const std::uint32_t tableSize =
      info.coloursUsed != 0 ? info.coloursUsed : FullColourTableSize(info.bitsPerPixel);
  if (tableSize > kMaxColourTable) throw FileError(kBitmapNotValid);
  const std::size_t entrySize = core ? kCoreColourEntrySize : kDibColourEntrySize;
  const auto tableBytes = ReadExactly(source, tableOffset, tableSize * entrySize, kStreamReadError);
  std::vector<Colour> palette = ReadDibColourTable(tableBytes, entrySize);
  const std::uint64_t tableEnd = tableOffset + tableBytes.size();

  // Checks that the platform makes when it creates the picture, after the whole file is read.
  if (info.width <= 0 || info.height == 0 || info.height == INT_MIN ||
      !IsDibDepth(info.bitsPerPixel) || !IsSupportedCompression(info, masks.has_value()))
    throw FileError(kBitmapNotValid);
  if (info.compression != kCompressionBitFields) masks = DefaultColourMasks(info.bitsPerPixel);
  if (MasksOverlap(*masks)) throw FileError(kBitmapNotValid);

  BitmapLayout layout;
  layout.width = static_cast<std::uint64_t>(info.width);
  layout.topDown = info.height < 0;
  layout.height = layout.topDown ? -static_cast<std::int64_t>(info.height) : info.height;
  layout.bitsPerPixel = info.bitsPerPixel;
  layout.compression = info.compression;
  layout.palette = std::move(palette);
  layout.masks = *masks;
  // A gap before the pixels (a larger offset) is honoured; an offset pointing back into the
  // headers or table, or past the data, is not.
  layout.dataOffset = tableEnd;
  if (file.pixelDataOffset >= tableEnd && file.pixelDataOffset < fileSize)
    layout.dataOffset = file.pixelDataOffset;
  const std::uint64_t declared =
      info.imageSize != 0
          ? info.imageSize
          : SaturatingProduct(DibRowStride(layout.width, layout.bitsPerPixel), layout.height);
  layout.dataLength = std::min(declared, fileSize - std::min(fileSize, layout.dataOffset));
  return layout;
}
