/*
 * Draws a framed rectangle from a pen and an optional brush, each setter storing its values and
 * scheduling a repaint.
 */
#include "platform/controls/shape.h"

#include "platform/accessibility/accessible_control.h"

#include <QPainter>

#include "platform/controls/toolkit_image.h"

void TShape::SetPen(Colour colour, int width) {
  penColour_ = colour;
  penWidth_ = width;
  update();
}

void TShape::SetBrushColour(Colour colour) {
  brushColour_ = colour;
  // Giving a colour also ends an earlier SetBrushClear, so the fill shows again.
  brushClear_ = false;
  update();
  AnnounceAccessibleChange(this);  // a swatch is read by its colour
}

void TShape::SetBrushClear() {
  brushClear_ = true;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = rect().adjusted(penWidth_, penWidth_, -penWidth_, -penWidth_);
  if (!brushClear_) painter.fillRect(inner, ToQColor(brushColour_));
  const QColor pen = ToQColor(penColour_);
  const int w = penWidth_;
  painter.fillRect(0, 0, width(), w, pen);
  painter.fillRect(0, height() - w, width(), w, pen);
  // The sides skip the rows already painted: with height 20 and pen 2 they cover rows 2 to 17.
  painter.fillRect(0, w, w, height() - 2 * w, pen);
  painter.fillRect(width() - w, w, w, height() - 2 * w, pen);
}
