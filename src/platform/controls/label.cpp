#include "platform/controls/label.h"

#include <QEvent>
#include <QPainter>

void TLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  FitToText();
  update();
}

void TLabel::FitToText() {
  if (!AutoSize) return;
  const QFontMetrics metrics = fontMetrics();
  resize(metrics.horizontalAdvance(caption_), metrics.height());
}

void TLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) FitToText();
  Control::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!Transparent) painter.fillRect(rect(), ParentColour());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Alignment | Qt::AlignTop, caption_);
}

void TStaticText::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ParentColour());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Alignment | Qt::AlignTop, caption_);
}
