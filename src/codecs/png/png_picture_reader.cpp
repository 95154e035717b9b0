/*
 * Reads the size from the first 24 bytes and passes it to the decoder, which needs the expected
 * width and height up front to size its buffers. The decoder then starts again at offset 0, so the
 * header bytes are read twice.
 */
#include "codecs/png/png_picture_reader.h"

#include <optional>
#include <span>
#include <utility>

#include "codecs/file_error.h"
#include "codecs/png/png_codec.h"
#include "picture/picture_fit.h"

namespace {

// The signature, then the IHDR chunk's length (13) and type, then its width and height.
constexpr std::uint64_t kHeaderSize = 8 + 4 + 4 + 4 + 4;

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would
  // overflow int.
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

}  // namespace

PngPicture ReadPngPicture(ByteSource& source) {
  const std::vector<std::uint8_t> header = ReadExactly(source, 0, kHeaderSize, kPngNotValid);
  const std::span<const std::uint8_t> bytes(header);
  if (!StartsWithPngSignature(bytes) || BigEndian32(bytes.subspan(8)) != 13 || bytes[12] != 'I' ||
      bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
    throw FileError(kPngNotValid);
  const std::uint32_t width = BigEndian32(bytes.subspan(16));
  const std::uint32_t height = BigEndian32(bytes.subspan(20));
  if (width == 0 || height == 0) throw FileError(kPngNotValid);
  // Checked before decoding, because DecodePngRgba returns nothing for an oversized side just as
  // for damage, and the two errors could not be told apart.
  if (width > kMaxPngSide || height > kMaxPngSide) throw FileError(kPngTooLarge);
  std::optional<std::vector<std::uint8_t>> rgba =
      DecodePngRgba(source, 0, source.size(), static_cast<int>(width), static_cast<int>(height));
  if (!rgba) throw FileError(kPngNotValid);
  return PngPicture{static_cast<int>(width), static_cast<int>(height), std::move(*rgba)};
}

Raster ReadPngDrawing(ByteSource& source, Colour transparent) {
  const PngPicture png = ReadPngPicture(source);
  return FitPictureToCells(png.width, png.height, png.rgba, transparent);
}
