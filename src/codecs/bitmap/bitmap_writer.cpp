/*
 * Builds a complete bitmap in memory. All sizes are worked out first, because both headers carry
 * them and come before the pixels. The headers and rows are then appended through one writer to
 * the same buffer, so the order of the calls is the order of the file.
 */
#include "codecs/bitmap/bitmap_writer.h"

#include <stdexcept>

#include "codecs/bitmap/bitmap_file_header.h"
#include "codecs/bytes/little_endian_writer.h"
#include "codecs/dib/dib.h"
#include "codecs/dib/dib_header.h"

namespace {

constexpr std::uint16_t kBitsPerPixel = 24;

}  // namespace

std::vector<std::uint8_t> EncodeBitmap24(const Raster& picture, int scale) {
  if (scale < 1) throw std::invalid_argument("EncodeBitmap24: a scale below 1");
  const int width = picture.width() * scale;
  const int height = picture.height() * scale;

  // Every size and offset first.
  const auto stride = static_cast<std::uint32_t>(DibRowStride(width, kBitsPerPixel));
  const std::uint32_t pixelOffset = BitmapFileHeader::kSize + DibInfoHeader::kSize;
  const std::uint32_t pixelSize = stride * height;
  const std::uint32_t fileSize = pixelOffset + pixelSize;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  LittleEndianWriter out(bytes);

  BitmapFileHeader file;
  file.signature = BitmapFileHeader::kSignature;
  file.fileSize = fileSize;
  file.pixelDataOffset = pixelOffset;
  WriteBitmapFileHeader(out, file);

  DibInfoHeader info;  // no resolution, no colour table
  info.headerSize = DibInfoHeader::kSize;
  info.width = width;
  info.height = height;  // positive: rows bottom-up
  info.planes = 1;
  info.bitsPerPixel = kBitsPerPixel;
  info.compression = kCompressionNone;
  info.imageSize = pixelSize;
  WriteDibInfoHeader(out, info);

  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.size();
    for (int x = 0; x < width; ++x) {
      // Integer division gives a whole block of output pixels one source pixel: at scale 3, x of
      // 3, 4 and 5 all read column 1.
      const Colour c = picture.pixel(x / scale, y / scale);
      out.u8(BlueOf(c));
      out.u8(GreenOf(c));
      out.u8(RedOf(c));
    }
    // Counted from rowStart, so the zeros fill what the colours leave of the stride: a width of 3
    // takes 9 bytes of a 12-byte stride, leaving 3.
    bytes.resize(rowStart + stride, 0);  // pad the row to 4 bytes
  }
  return bytes;
}
