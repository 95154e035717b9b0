// The bitmap reader: the accepted and rejected files are listed in bitmap_layout.cpp. Pixels
// that the data does not reach (uncompressed data that ends early, pixels an RLE stream skips)
// keep the value 0: colour-table entry 0, or black without a table. A palette index past the
// end of the table is black.
#include "codecs/bitmap/bitmap_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecs/bitmap/bitmap_layout.h"
#include "codecs/bitmap/bitmap_rle.h"
#include "codecs/dib/dib.h"
#include "codecs/dib/dib_header.h"
#include "codecs/dib/dib_pixels.h"

namespace {

// Reads only the rows of the corner, and in each only the bytes of its pixels. The buffer is
// sized by the corner (the region asked for), never by the file.
void ReadUncompressed(ByteSource& source, const BitmapLayout& layout, const DibRowUnpacker& colours,
                      Raster& corner) {
  const std::uint64_t stride = DibRowStride(layout.width, layout.bitsPerPixel);
  const std::size_t rowBytes = DibRowBytes(corner.width(), layout.bitsPerPixel);
  std::vector<std::uint8_t> bytes(rowBytes, 0);
  for (int y = 0; y < corner.height(); ++y) {
    const std::uint64_t stored = layout.topDown ? y : layout.height - 1 - y;
    std::fill(bytes.begin(), bytes.end(), 0);
    // stored * stride < dataLength, written so that it cannot overflow.
    if (layout.dataLength != 0 && stored <= (layout.dataLength - 1) / stride) {
      const std::uint64_t start = stored * stride;
      const std::size_t available =
          static_cast<std::size_t>(std::min<std::uint64_t>(rowBytes, layout.dataLength - start));
      source.readAt(layout.dataOffset + start, std::span(bytes).first(available));
    }
    colours.unpack(bytes, std::span(corner.mutableRow(y), corner.width()));
  }
}

}  // namespace

Raster ReadBitmap(ByteSource& source, int regionWidth, int regionHeight) {
  const BitmapLayout layout = ReadBitmapLayout(source);
  const DibRowUnpacker colours(layout.bitsPerPixel, layout.palette, layout.masks);
  const auto clip = [](std::uint64_t size, int region) {
    return static_cast<int>(std::min<std::uint64_t>(size, std::max(region, 0)));
  };
  Raster corner(clip(layout.width, regionWidth), clip(layout.height, regionHeight),
                colours.paletteColour(0));
  if (corner.isEmpty()) return corner;
  if (layout.compression == kCompressionRle8 || layout.compression == kCompressionRle4)
    DecodeRle(source, layout, colours, corner);
  else
    ReadUncompressed(source, layout, colours, corner);
  return corner;
}
