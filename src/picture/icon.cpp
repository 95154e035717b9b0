#include "picture/icon.h"

#include <algorithm>
#include <cstdint>
#include <utility>

Icon::Icon(IconImage image) : image_(std::make_shared<const IconImage>(std::move(image))) {}

void DrawIconAt(Raster& target, int x, int y, const Icon& icon) {
  if (!icon.isValid()) return;
  const IconImage& image = icon.image();
  // The icon's pixels that land on the target, walked row by row (bounds in 64 bits: any x, y).
  const auto clip = [](std::int64_t value, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, size));
  };
  const int firstColumn = clip(-std::int64_t{x}, image.colour.width());
  const int endColumn = clip(std::int64_t{target.width()} - x, image.colour.width());
  const int firstRow = clip(-std::int64_t{y}, image.colour.height());
  const int endRow = clip(std::int64_t{target.height()} - y, image.colour.height());
  if (firstColumn >= endColumn) return;
  // The mask has the colour image's size; pixel() keeps a smaller one safe all the same.
  for (int j = firstRow; j < endRow; ++j) {
    Colour* out = target.mutableRow(y + j);
    const Colour* colour = image.colour.row(j);
    for (int i = firstColumn; i < endColumn; ++i) {
      const Colour m = image.mask.pixel(i, j) == clBlack ? 0 : 0xFFFFFF;
      out[x + i] = PaintableColour((out[x + i] & m) ^ colour[i]);
    }
  }
}
