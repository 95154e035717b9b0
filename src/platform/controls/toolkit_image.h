// Colours and rasters as the toolkit paints them: the one home of the conversions between the
// editor's colour values (0x00BBGGRR) and Qt's, and the one conversion for every picture a
// control shows (the image controls, the speed buttons' glyphs, the application icon).
#pragma once

#include <QColor>
#include <QImage>

#include "picture/raster.h"

// A colour as the toolkit paints it, opaque (0xFFRRGGBB); anything that is not a colour is black.
// Inline, as the shown images convert every pixel a drawing writes through it.
constexpr QRgb ToQRgb(Colour colour) {
  const Colour c = PaintableColour(colour);
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline QColor ToQColor(Colour colour) {
  return QColor(ToQRgb(colour));
}
inline Colour FromQColor(const QColor& colour) {
  return RGBColour(colour.red(), colour.green(), colour.blue());
}

// Writes the pixels of `bounds` of `raster` into `image`, which has the raster's size and 32 bits
// a pixel: a pixel for which `transparent(x, y, colour)` holds becomes fully transparent (0,
// the same in premultiplied and plain formats), any other its colour, opaque.
template <typename IsTransparent>
void WriteToolkitPixels(const Raster& raster, QImage& image, const PixelBounds& bounds,
                        IsTransparent transparent) {
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    const Colour* from = raster.row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = bounds.left; x < bounds.right; ++x)
      to[x] = transparent(x, y, from[x]) ? 0 : ToQRgb(from[x]);
  }
}

// The whole raster as a new image with an alpha channel.
template <typename IsTransparent>
QImage ToolkitImage(const Raster& raster, IsTransparent transparent) {
  QImage image(raster.width(), raster.height(), QImage::Format_ARGB32);
  WriteToolkitPixels(raster, image, {0, 0, raster.width(), raster.height()}, transparent);
  return image;
}
