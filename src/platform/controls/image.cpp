#include "platform/controls/image.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// Posted by Canvas(): by the time it arrives, the handler that drew has returned.
const QEvent::Type kRepaintChanges = static_cast<QEvent::Type>(QEvent::registerEventType());

// Converts the pixels within `bounds` of `raster` into `image`, which has the raster's size.
void ConvertInto(QImage& image, const Raster& raster, const PixelBounds& bounds,
                 bool whiteIsTransparent) {
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    const Colour* from = raster.row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = bounds.left; x < bounds.right; ++x) {
      const Colour c = from[x];
      to[x] = whiteIsTransparent && c == clWhite ? qRgba(0, 0, 0, 0)
                                                 : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
}

QImage ToQImage(const Raster& raster, bool whiteIsTransparent) {
  // Premultiplied: a transparent pixel is 0 and an opaque one its plain colour, and it is the
  // format the painter blends fastest.
  QImage image(raster.width(), raster.height(),
               whiteIsTransparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  ConvertInto(image, raster, {0, 0, raster.width(), raster.height()}, whiteIsTransparent);
  return image;
}

Colour FromQColor(const QColor& c) {
  return RGBColour(c.red(), c.green(), c.blue());
}

}  // namespace

Raster& TImage::Canvas() {
  Raster& canvas = CanvasWithoutRepaint();
  if (!repaintPosted_) {
    repaintPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kRepaintChanges));
  }
  return canvas;
}

Pen& TImage::CanvasPen() {
  return CanvasWithoutRepaint().pen;
}

Raster& TImage::CanvasWithoutRepaint() {
  if (!std::holds_alternative<Raster>(picture_)) {
    picture_ = Raster(width(), height());
    PictureReplaced();
  }
  return std::get<Raster>(picture_);
}

void TImage::SetBitmap(Raster raster) {
  picture_ = std::move(raster);
  PictureReplaced();
}

void TImage::SetIcon(Icon icon) {
  picture_ = std::move(icon);
  PictureReplaced();
}

void TImage::SetPictureOf(const TImage& other) {
  picture_ = other.picture_;
  PictureReplaced();
}

void TImage::PictureReplaced() {
  shown_ = QImage();
  shownStale_ = screenStale_ = {};
  if (Raster* raster = std::get_if<Raster>(&picture_)) raster->takeChanges();
  update();
}

void TImage::CollectChanges() {
  Raster* raster = std::get_if<Raster>(&picture_);
  if (!raster) return;
  const PixelBounds changes = raster->takeChanges();
  shownStale_.include(changes.left, changes.top, changes.right, changes.bottom);
  screenStale_.include(changes.left, changes.top, changes.right, changes.bottom);
}

QRect TImage::OnControl(const PixelBounds& bounds) const {
  const QRect pixels(bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top);
  const Raster* raster = Bitmap();
  if (!Stretch || !raster || raster->isEmpty()) return pixels;
  // Nearest-neighbour scaling: a pixel covers the control's span from its scaled left edge to
  // the next one's, rounded outwards.
  const double sx = double(width()) / raster->width();
  const double sy = double(height()) / raster->height();
  return QRect(QPoint(int(bounds.left * sx), int(bounds.top * sy)),
               QPoint(int(std::ceil(bounds.right * sx)), int(std::ceil(bounds.bottom * sy))))
      .adjusted(-1, -1, 1, 1);
}

bool TImage::event(QEvent* event) {
  if (event->type() != kRepaintChanges) return Control::event(event);
  repaintPosted_ = false;
  CollectChanges();
  if (!screenStale_.isEmpty()) update(OnControl(screenStale_));
  screenStale_ = {};
  return true;
}

void TImage::RefreshShownImage() {
  const Raster& raster = *Bitmap();
  CollectChanges();
  if (shown_.size() != QSize(raster.width(), raster.height())) {
    shown_ = ToQImage(raster, WhiteIsTransparent);
  } else if (!shownStale_.isEmpty()) {
    ConvertInto(shown_, raster, shownStale_, WhiteIsTransparent);
  }
  shownStale_ = {};
}

void TImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (const Raster* raster = Bitmap(); raster && !raster->isEmpty()) {
    RefreshShownImage();
    if (Stretch) {
      painter.drawImage(rect(), shown_);
    } else {
      const QRect area = event->rect() & shown_.rect();
      painter.drawImage(area.topLeft(), shown_, area);
    }
  } else if (const Icon* icon = IconPicture(); icon && icon->isValid()) {
    // Drawn by its AND and XOR bits over the background that shows through it.
    Raster composed(icon->width(), icon->height(), FromQColor(ParentColour()));
    DrawIconAt(composed, 0, 0, *icon);
    painter.drawImage(0, 0, ToQImage(composed, false));
  }
}
