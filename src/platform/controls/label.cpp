#include "platform/controls/label.h"

#include <QEvent>
#include <QPainter>

namespace {

// The layout gives fixed-size texts the width they take in the narrow font they were laid out
// for; where this system's font is wider, the text is condensed to fit rather than cut off.
void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment,
                    const QString& text) {
  QFont font = painter.font();
  const int natural = QFontMetrics(font).horizontalAdvance(text);
  if (natural > box.width() && natural > 0) {
    font.setStretch(std::max(50, box.width() * 100 / natural));
    painter.setFont(font);
  }
  painter.drawText(box, alignment | Qt::AlignTop, text);
}

}  // namespace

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
  DrawFittedText(painter, rect(), Alignment, caption_);
}

void TStaticText::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ParentColour());
  painter.setPen(palette().color(QPalette::WindowText));
  DrawFittedText(painter, rect(), Alignment, caption_);
}
