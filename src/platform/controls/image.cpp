#include "platform/controls/image.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "picture/row_scan.h"

namespace {

constexpr int kBandRows = 48;

// The screen value of a raster pixel: opaque, or fully transparent for white when white is
// see-through.
QRgb ScreenPixel(Colour c, bool whiteIsTransparent) {
  return whiteIsTransparent && c == clWhite ? 0 : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

void ConvertSpan(const Colour* from, QRgb* to, int first, int end, bool whiteIsTransparent) {
  for (int x = first; x < end; ++x)
    to[x] = ScreenPixel(from[x], whiteIsTransparent);
}

QImage OpaqueImage(const Raster& raster) {
  QImage image(raster.width(), raster.height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.height(); ++y)
    ConvertSpan(raster.row(y), reinterpret_cast<QRgb*>(image.scanLine(y)), 0, raster.width(),
                false);
  return image;
}

Colour FromQColor(const QColor& c) {
  return RGBColour(c.red(), c.green(), c.blue());
}

}  // namespace

void TImage::ConvertAll(const Raster& raster) {
  // Premultiplied: a transparent pixel is 0 and an opaque one its plain colour, and it is the
  // format the painter blends fastest.
  shown_ = QImage(raster.width(), raster.height(),
                  WhiteIsTransparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  shownColours_.resize(static_cast<std::size_t>(raster.width()) * raster.height());
  for (int y = 0; y < raster.height(); ++y) {
    ConvertSpan(raster.row(y), reinterpret_cast<QRgb*>(shown_.scanLine(y)), 0, raster.width(),
                WhiteIsTransparent);
    std::copy_n(raster.row(y), raster.width(), ShownColours(y));
  }
}

// Compares the rows within `bounds` with what was last converted and converts only the pixels
// that differ: a drawing that ends where it started (the paint can's scratch marks) converts and
// repaints nothing. The comparison is in the raster's own colours, the cheapest to compare.
PixelBounds TImage::ConvertChanges(const Raster& raster, const PixelBounds& bounds) {
  PixelBounds differing;
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    const Colour* from = raster.row(y);
    Colour* shown = ShownColours(y);
    const int first = row_scan::FirstDifference(from, shown, bounds.left, bounds.right);
    if (first == bounds.right) continue;
    const int end = row_scan::EndOfDifferences(from, shown, first, bounds.right);
    std::copy(from + first, from + end, shown + first);
    ConvertSpan(from, reinterpret_cast<QRgb*>(shown_.scanLine(y)), first, end, WhiteIsTransparent);
    differing.include(first, y, end, y + 1);
  }
  return differing;
}

Colour* TImage::ShownColours(int y) {
  return shownColours_.data() + static_cast<std::size_t>(y) * shown_.width();
}

// The images waiting to repaint what was drawn on them. One posted event serves them all: by the
// time it arrives, the handler that drew has returned. (Each post wakes the event loop with a
// system call, so one per handler costs less than one per image.)
class ImageRepaintQueue : public QObject {
 public:
  static void Add(TImage* image) {
    static QPointer<ImageRepaintQueue> queue;
    if (!queue) queue = new ImageRepaintQueue(QCoreApplication::instance());
    if (queue->images_.empty()) QCoreApplication::postEvent(queue, new QEvent(QEvent::User));
    queue->images_.push_back(image);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    for (const QPointer<TImage>& image : std::exchange(images_, {}))
      if (image) image->RepaintChanges();
    return true;
  }

 private:
  using QObject::QObject;
  std::vector<QPointer<TImage>> images_;
};

void TImage::RequestRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  ImageRepaintQueue::Add(this);
}

Raster& TImage::Canvas() {
  Raster& canvas = CanvasWithoutRepaint();
  RequestRepaint();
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
  screenStale_ = {};
  TakeRasterChanges();
  update();
}

PixelBounds TImage::TakeRasterChanges() {
  Raster* raster = std::get_if<Raster>(&picture_);
  return raster ? raster->takeChanges() : PixelBounds{};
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

// The pending repaint: still pending while the shown image is refreshed, so that the refresh
// asks for no other.
void TImage::RepaintChanges() {
  if (Bitmap()) RefreshShownImage();
  if (!screenStale_.isEmpty()) update(OnControl(screenStale_));
  screenStale_ = {};
  repaintPending_ = false;
}

// Brings the shown image up to date with the raster. The pixels that changed on screen wait in
// screenStale_ for the pending repaint, also when a paint for another reason got here first.
void TImage::RefreshShownImage() {
  const Raster& raster = *Bitmap();
  const PixelBounds changes = TakeRasterChanges();
  if (raster.isEmpty()) return;
  if (shown_.size() != QSize(raster.width(), raster.height())) {
    ConvertAll(raster);
    return;
  }
  if (changes.isEmpty()) return;
  const PixelBounds differing = ConvertChanges(raster, changes);
  screenStale_.include(differing.left, differing.top, differing.right, differing.bottom);
  if (!differing.isEmpty()) RequestRepaint();
}

void TImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (const Raster* raster = Bitmap(); raster && !raster->isEmpty()) {
    RefreshShownImage();
    if (Stretch) {
      painter.drawImage(rect(), shown_);
    } else {
      // In bands of kBandRows: Qt's raster engine hands a blend of many rows to its thread
      // pool, and waking the pool's threads costs more than the rows take here (a long diagonal
      // rubber band repaints in half the time on this thread).
      const QRect area = event->rect() & shown_.rect();
      for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandRows, area.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), shown_, band);
      }
    }
  } else if (const Icon* icon = IconPicture(); icon && icon->isValid()) {
    // Drawn by its AND and XOR bits over the background that shows through it.
    Raster composed(icon->width(), icon->height(), FromQColor(ParentColour()));
    DrawIconAt(composed, 0, 0, *icon);
    painter.drawImage(0, 0, OpaqueImage(composed));
  }
}
