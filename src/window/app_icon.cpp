/*
 * Turns the window icon's colour and mask pictures into one Qt image, resized when another size is
 * asked for.
 */
#include "window/app_icon.h"

#include "platform/controls/toolkit_image.h"
#include "window/glyphs.h"

QImage AppIconImage() {
  const IconImage icon = WindowIconImage();
  // Black in the mask marks an opaque pixel.
  return ToolkitImage(icon.colour,
                      [&](int x, int y, Colour) { return icon.mask.pixel(x, y) != clBlack; });
}

QImage AppIconImage(int size) {
  QImage image = AppIconImage();
  if (image.width() == size && image.height() == size) return image;
  return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}
