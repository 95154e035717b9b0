/*
 * Lays a picture's pixels out as one unpadded RGBA buffer and passes it to the PNG encoder.
 */
#include "codecs/png_writer.h"

#include "codecs/png_codec.h"

std::vector<std::uint8_t> PictureRgba(const Raster& picture, Colour transparent) {
  // The cast comes first so that the whole product is computed in size_t; 32 × 32 pixels take 4096
  // bytes.
  std::vector<std::uint8_t> rgba(std::size_t(picture.width()) * picture.height() * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < picture.height(); ++y) {
    const Colour* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x, out += 4) {
      const Colour c = row[x];
      out[0] = RedOf(c);
      out[1] = GreenOf(c);
      out[2] = BlueOf(c);
      out[3] = c == transparent ? 0 : 0xFF;
    }
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent) {
  return EncodePngRgba(picture.width(), picture.height(), PictureRgba(picture, transparent));
}
