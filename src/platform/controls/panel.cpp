/*
 * Paints a flat panel with a raised one-pixel edge; the constructor goes through SetColor so that
 * the palette's Window colour matches colour_ from the start.
 */
#include "platform/controls/panel.h"

#include <QPainter>

#include "platform/controls/toolkit_image.h"

TPanel::TPanel(QWidget* parent) : Control(parent) {
  SetColor(colour_);
}

void TPanel::SetColor(Colour colour) {
  colour_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  setPalette(p);
  update();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, ToQColor(colour_));
  painter.fillRect(0, 0, r.width(), 1, Qt::white);
  painter.fillRect(0, 0, 1, r.height(), Qt::white);
  // Painted after the white lines, so the top-right and bottom-left corner pixels end up grey.
  painter.fillRect(0, r.height() - 1, r.width(), 1, QColor(0x80, 0x80, 0x80));
  painter.fillRect(r.width() - 1, 0, 1, r.height(), QColor(0x80, 0x80, 0x80));
}
