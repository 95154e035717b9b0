#include "platform/controls/image.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <utility>

#include "platform/controls/toolkit_image.h"

Raster& TImage::Canvas() {
  Raster& canvas = CanvasWithoutRepaint();
  // Once the handler that draws has returned, the pixels it changed are repainted.
  if (!repaintPending_) {
    repaintPending_ = true;
    QMetaObject::invokeMethod(this, &TImage::RepaintChanges, Qt::QueuedConnection);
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
  update();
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

void TImage::RepaintChanges() {
  repaintPending_ = false;
  const PixelBounds changed = RefreshShownImage();
  if (!changed.isEmpty()) update(OnControl(changed));
}

PixelBounds TImage::RefreshShownImage() {
  Raster* raster = std::get_if<Raster>(&picture_);
  if (!raster) return {};
  PixelBounds changed = raster->takeChanges();
  if (raster->isEmpty()) return {};
  if (shown_.size() != QSize(raster->width(), raster->height())) {
    // Premultiplied: a transparent pixel is 0 and an opaque one its plain colour.
    shown_ =
        QImage(raster->width(), raster->height(),
               WhiteIsTransparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    changed = {0, 0, raster->width(), raster->height()};
  }
  const bool whiteIsTransparent = WhiteIsTransparent;
  WriteToolkitPixels(*raster, shown_, changed,
                     [=](int, int, Colour c) { return whiteIsTransparent && c == clWhite; });
  return changed;
}

void TImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (const Raster* raster = Bitmap(); raster && !raster->isEmpty()) {
    // Changes not yet repainted (a paint for another reason came first) are shown now, and the
    // part of them outside this paint's area is asked for.
    const PixelBounds changed = RefreshShownImage();
    if (!changed.isEmpty() && !event->rect().contains(OnControl(changed)))
      update(OnControl(changed));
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
    painter.drawImage(0, 0, ToolkitImage(composed, [](int, int, Colour) { return false; }));
  }
}
