#include "window/app_icon.h"

#include "window/glyphs.h"

QImage AppIconImage() {
  const IconImage icon = WindowIconImage();
  QImage image(icon.colour.width(), icon.colour.height(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Colour c = icon.colour.pixel(x, y);
      const bool transparent = icon.mask.pixel(x, y) != clBlack;
      image.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  }
  return image;
}

QImage AppIconImage(int size) {
  QImage image = AppIconImage();
  if (image.width() == size && image.height() == size) return image;
  return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}
