#include "codecs/bitmap/bitmap_writer.h"

#include <stdexcept>

#include "codecs/bytes/little_endian_writer.h"
#include "codecs/dib/dib.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitsPerPixel = 24;

}  // namespace

std::vector<std::uint8_t> EncodeBitmap24(const Raster& picture, int scale) {
  if (scale < 1) throw std::invalid_argument("EncodeBitmap24: a scale below 1");
  const int width = picture.width() * scale;
  const int height = picture.height() * scale;

  // Every size and offset first.
  const auto stride = static_cast<std::uint32_t>(DibRowStride(width, kBitsPerPixel));
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  const std::uint32_t pixelSize = stride * height;
  const std::uint32_t fileSize = pixelOffset + pixelSize;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  LittleEndianWriter out(bytes);

  // File header.
  out.u8('B');
  out.u8('M');
  out.u32(fileSize);
  out.u16(0);  // reserved
  out.u16(0);  // reserved
  out.u32(pixelOffset);

  // Info header (BITMAPINFOHEADER).
  out.u32(kInfoHeaderSize);
  out.u32(width);
  out.u32(height);  // positive: rows bottom-up
  out.u16(1);       // planes
  out.u16(kBitsPerPixel);
  out.u32(0);  // compression: none
  out.u32(pixelSize);
  out.u32(0);  // horizontal resolution
  out.u32(0);  // vertical resolution
  out.u32(0);  // colours used: no table
  out.u32(0);  // important colours

  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.size();
    for (int x = 0; x < width; ++x) {
      const Colour c = picture.pixel(x / scale, y / scale);
      out.u8(BlueOf(c));
      out.u8(GreenOf(c));
      out.u8(RedOf(c));
    }
    bytes.resize(rowStart + stride, 0);  // pad the row to 4 bytes
  }
  return bytes;
}
