#include "pipeline/picture_bytes.h"

#include "codecs/bitmap_reader.h"
#include "codecs/byte_source.h"
#include "codecs/png_codec.h"
#include "codecs/png_picture.h"

static_assert(kLargestPictureSide == kMaxPngSide);

namespace {
// The drawing's 32 × 32 cells, one scratch pixel each.
constexpr int kDrawingSize = 32;
}  // namespace

Raster ReadPictureFromSource(ByteSource& source, PictureBytesFormat format,
                             Colour transparentColour) {
  if (format == PictureBytesFormat::kPng) return ReadPngDrawing(source, transparentColour);
  Raster picture(kDrawingSize, kDrawingSize, clBlack);
  picture.draw(0, 0, ReadBitmap(source, kDrawingSize, kDrawingSize));
  return picture;
}

Raster ReadPictureBytes(std::span<const std::uint8_t> bytes, PictureBytesFormat format,
                        Colour transparentColour) {
  MemorySource source(bytes);
  return ReadPictureFromSource(source, format, transparentColour);
}
