#include "platform/controls/image.h"

#include <QImage>
#include <QPainter>

namespace {

QImage ToQImage(const Raster& raster, bool whiteIsTransparent) {
  QImage image(raster.width(), raster.height(),
               whiteIsTransparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < raster.height(); ++y) {
    const Colour* from = raster.row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.width(); ++x) {
      const Colour c = from[x];
      to[x] = whiteIsTransparent && c == clWhite ? qRgba(0, 0, 0, 0)
                                                 : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return image;
}

Colour FromQColor(const QColor& c) {
  return RGBColour(c.red(), c.green(), c.blue());
}

}  // namespace

Raster& TImage::Canvas() {
  if (!std::holds_alternative<Raster>(picture_)) picture_ = Raster(width(), height());
  update();
  return std::get<Raster>(picture_);
}

void TImage::SetBitmap(Raster raster) {
  picture_ = std::move(raster);
  update();
}

void TImage::SetIcon(Icon icon) {
  picture_ = std::move(icon);
  update();
}

void TImage::SetPictureOf(const TImage& other) {
  picture_ = other.picture_;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (const Raster* raster = Bitmap(); raster && !raster->isEmpty()) {
    const QImage image = ToQImage(*raster, WhiteIsTransparent);
    if (Stretch)
      painter.drawImage(rect(), image);
    else
      painter.drawImage(0, 0, image);
  } else if (const Icon* icon = IconPicture(); icon && icon->isValid()) {
    // Drawn by its AND and XOR bits over the background that shows through it.
    Raster composed(icon->width(), icon->height(), FromQColor(ParentColour()));
    DrawIconAt(composed, 0, 0, *icon);
    painter.drawImage(0, 0, ToQImage(composed, false));
  }
}
