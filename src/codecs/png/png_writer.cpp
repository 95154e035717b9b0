/*
 * Turns a raster with one transparent colour into RGBA and encodes it, enlarged by a whole factor
 * if asked. Only the widening copies pixels; the height grows by listing the same row pointer
 * repeatedly.
 */
#include "codecs/png/png_writer.h"

#include <cstring>
#include <stdexcept>

#include "codecs/png/png_codec.h"

std::vector<std::uint8_t> PictureRgba(const Raster& picture, Colour transparent) {
  std::vector<std::uint8_t> rgba(std::size_t(picture.width()) * picture.height() * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < picture.height(); ++y) {
    const Colour* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x, out += 4) {
      const Colour c = row[x];
      out[0] = RedOf(c);
      out[1] = GreenOf(c);
      out[2] = BlueOf(c);
      // Transparency goes by colour alone: each pixel equal to `transparent` gets alpha 0 but
      // keeps its red, green and blue.
      out[3] = c == transparent ? 0 : 0xFF;
    }
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent, int scale) {
  if (scale < 1) throw std::invalid_argument("EncodePicturePng: a scale below 1");
  const std::vector<std::uint8_t> rgba = PictureRgba(picture, transparent);
  if (scale == 1) return EncodePngRgba(picture.width(), picture.height(), rgba);
  // Each row once, its pixels repeated; the encoder is given each row `scale` times.
  const std::size_t rowBytes = std::size_t(picture.width()) * scale * 4;
  std::vector<std::uint8_t> wide(rowBytes * picture.height());
  std::uint8_t* out = wide.data();
  for (std::size_t pixel = 0; pixel < rgba.size(); pixel += 4)
    for (int copy = 0; copy < scale; ++copy, out += 4)
      std::memcpy(out, &rgba[pixel], 4);
  // For 32 × 32 at scale 4, `wide` holds 32 rows of 512 bytes and `rows` 128 pointers, where y = 5
  // points to row 1. `wide` must outlive the encoding.
  std::vector<const std::uint8_t*> rows(std::size_t(picture.height()) * scale);
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = wide.data() + (y / scale) * rowBytes;
  return EncodePngRows(picture.width() * scale, rows);
}
