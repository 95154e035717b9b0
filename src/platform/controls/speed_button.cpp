/*
 * Runs a push button's pressed look and paints its face, glyph and caption. The mouse handlers
 * keep two flags, one for a held left press and one for the sunken look, and painting reads only
 * the second. The glyph is converted when it is set, so a repaint just draws the stored image.
 */
#include "platform/controls/speed_button.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/controls/toolkit_image.h"

namespace {
// The face and the bevel of the classic 3-D look.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x00, 0x00, 0x00);
constexpr int kSpacing = 4;  // between glyph and caption

// The glyph as painted: its bottom-left pixel's colour is transparent.
QImage ShownImage(const Raster& glyph) {
  // An empty raster has no bottom row to read the transparent colour from.
  if (glyph.isEmpty()) return {};
  const Colour transparent = glyph.pixel(0, glyph.height() - 1);
  return ToolkitImage(glyph, [=](int, int, Colour c) { return c == transparent; });
}

}  // namespace

void TSpeedButton::SetGlyph(Raster glyph, int count) {
  glyph_ = std::move(glyph);
  // At least 1, as ShownGlyph divides by it; both fields must be set before ShownImage is called
  // below.
  glyphCount_ = std::max(count, 1);
  shownImage_ = ShownImage(ShownGlyph());
  update();
}

Raster TSpeedButton::ShownGlyph() const {
  Raster shown(glyph_.width() / glyphCount_, glyph_.height());
  // The whole strip is drawn at the origin, but only its first picture fits: a 32-pixel strip of 2
  // gives 16 pixels.
  shown.draw(0, 0, glyph_);
  return shown;
}

void TSpeedButton::SetCaption(const QString& caption) {
  caption_.SetText(caption);
  update();
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = down_ = true;
    update();
  }
  Control::mousePressEvent(event);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
  // Flips only when the pointer crosses the edge, so other moves cause no repaint; pressed_ stays
  // set outside, and coming back sinks the button again.
  if (pressed_ && down_ != rect().contains(event->position().toPoint())) {
    down_ = !down_;
    update();
  }
  Control::mouseMoveEvent(event);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Cleared before the base class handles the release, which therefore finds IsDown() false.
    pressed_ = down_ = false;
    update();
  }
  Control::mouseReleaseEvent(event);
}

void TSpeedButton::LoseCapture() {
  pressed_ = down_ = false;
  update();
  Control::LoseCapture();
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, kFace);
  const QColor topLeft = down_ ? kShadow : kHighlight;
  const QColor bottomRight = down_ ? kHighlight : kDarkShadow;
  painter.fillRect(0, 0, r.width(), 1, topLeft);
  painter.fillRect(0, 0, 1, r.height(), topLeft);
  painter.fillRect(0, r.height() - 1, r.width(), 1, bottomRight);
  painter.fillRect(r.width() - 1, 0, 1, r.height(), bottomRight);
  if (!down_) {
    painter.fillRect(1, r.height() - 2, r.width() - 2, 1, kShadow);
    painter.fillRect(r.width() - 2, 1, 1, r.height() - 2, kShadow);
  }

  const int textWidth = caption_.Width(font());
  const int glyphWidth = shownImage_.width();
  const int groupWidth = glyphWidth + (textWidth > 0 ? kSpacing + textWidth : 0);
  const int offset = down_ ? 1 : 0;
  // Width 100, glyph 16 and text 40 make a group of 60: the glyph starts at 20 and the caption at
  // 40, each one pixel further while down.
  const int left = (r.width() - groupWidth) / 2 + offset;
  if (!shownImage_.isNull())
    painter.drawImage(left, (r.height() - shownImage_.height()) / 2 + offset, shownImage_);
  if (textWidth > 0) {
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect textRect(left + glyphWidth + kSpacing, offset, textWidth, r.height());
    caption_.Draw(painter, textRect, Qt::AlignVCenter | Qt::AlignLeft);
  }
}
