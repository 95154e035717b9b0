#include "codecs/png_writer.h"

#include "codecs/png_codec.h"

std::vector<std::uint8_t> EncodePicturePng(const Raster& picture, Colour transparent) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t(picture.width()) * picture.height() * 4);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.pixel(x, y);
      rgba.insert(rgba.end(),
                  {RedOf(c), GreenOf(c), BlueOf(c), std::uint8_t(c == transparent ? 0 : 0xFF)});
    }
  }
  return EncodePngRgba(picture.width(), picture.height(), rgba);
}
