/*
 * Holds the icon's image and its cached file bytes in one shared state, and paints icons onto a
 * raster by mask and exclusive-or.
 */
#include "platform/icon.h"

#include <utility>

Icon::Icon(IconImage image) : state_(std::make_shared<State>(State{std::move(image), nullptr})) {}

std::shared_ptr<const std::vector<std::uint8_t>> Icon::cachedFileImage() const {
  return state_ ? state_->fileImage : nullptr;
}

void Icon::cacheFileImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes) const {
  if (state_) state_->fileImage = std::move(bytes);
}

void DrawIconAt(Raster& target, int x, int y, const Icon& icon) {
  if (!icon.isValid()) return;
  const IconImage& image = icon.image();
  for (int j = 0; j < image.colour.height(); ++j) {
    for (int i = 0; i < image.colour.width(); ++i) {
      const Colour p = target.pixel(x + i, y + j);
      if (p == NoColour) continue;
      // A black mask pixel clears the target, so the image colour replaces it; elsewhere the
      // target stays and is XORed, so black there leaves it unchanged.
      const Colour m = image.mask.pixel(i, j) == clBlack ? 0 : 0xFFFFFF;
      target.setPixel(x + i, y + j, (p & m) ^ image.colour.pixel(i, j));
    }
  }
}
