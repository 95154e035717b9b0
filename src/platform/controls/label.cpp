#include "platform/controls/label.h"

#include <QEvent>
#include <QPainter>

namespace {

// The layout gives fixed-size texts the width they take in the narrow font they were laid out
// for; where this system's font is wider, the text is condensed to fit rather than cut off.
void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment,
                    CaptionLayout& text) {
  QFont font = painter.font();
  const int natural = text.Width(font);
  if (natural > box.width() && natural > 0) {
    font.setStretch(std::max(50, box.width() * 100 / natural));
    painter.setFont(font);
  }
  text.Draw(painter, box, alignment | Qt::AlignTop);
}

}  // namespace

void TLabel::SetCaption(const QString& caption) {
  caption_.SetText(caption);
  FitToText();
  update();
}

void TLabel::FitToText() {
  if (!AutoSize) return;
  const QFontMetrics metrics = fontMetrics();
  resize(caption_.Width(font()), metrics.height());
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
  caption_.SetText(caption);
  update();
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ParentColour());
  painter.setPen(palette().color(QPalette::WindowText));
  DrawFittedText(painter, rect(), Alignment, caption_);
}
