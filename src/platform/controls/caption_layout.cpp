/*
 * Caches two results for one text, the advance for Width and the shaped line for Draw, each with
 * the font it was made for. SetText drops both, and the next call that needs one rebuilds it.
 */
#include "platform/controls/caption_layout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLine>

void CaptionLayout::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  measured_ = laidOut_ = false;
}

void CaptionLayout::LayOut(const QFont& font) {
  if (laidOut_ && font == font_) return;
  font_ = font;
  layout_.setText(text_);
  layout_.setFont(font);
  layout_.setCacheEnabled(true);
  layout_.beginLayout();
  const QTextLine line = layout_.createLine();
  layout_.endLayout();
  naturalWidth_ = line.isValid() ? line.naturalTextWidth() : 0;
  // A one-line text box centres the font's height, not the line's (which is rounded).
  height_ = QFontMetricsF(font).height();
  laidOut_ = true;
}

int CaptionLayout::Width(const QFont& font) {
  if (!measured_ || font != widthFont_) {
    widthFont_ = font;
    width_ = text_.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text_);
    measured_ = true;
  }
  return width_;
}

void CaptionLayout::Draw(QPainter& painter, const QRect& box, Qt::Alignment alignment) {
  if (text_.isEmpty()) return;
  LayOut(painter.font());
  qreal x = box.left();
  // A text wider than its box makes the difference negative: centred, a width of 60 in a box of 40
  // starts 10 pixels left of it, and the clip cuts both ends.
  if (alignment & Qt::AlignRight)
    x += box.width() - naturalWidth_;
  else if (alignment & Qt::AlignHCenter)
    x += (box.width() - naturalWidth_) / 2;
  qreal y = box.top();
  if (alignment & Qt::AlignVCenter) y += (box.height() - height_) / 2;
  painter.save();
  // Intersecting keeps a clip the painter already has.
  painter.setClipRect(box, Qt::IntersectClip);
  layout_.draw(&painter, QPointF(x, y));
  painter.restore();
}
