#include "platform/controls/label.h"

#include <QEvent>
#include <QPainter>

void MeasuredCaption::Set(const QString& text) {
  text_ = text;
  measured_.reset();
}

int MeasuredCaption::Width(const QFont& font) const {
  if (!measured_ || measured_->first != font)
    measured_.emplace(font, QFontMetrics(font).horizontalAdvance(text_));
  return measured_->second;
}

namespace {

// The layout gives fixed-size texts the width they take in the narrow font they were laid out
// for; where this system's font is wider, the text is condensed to fit rather than cut off.
void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment,
                    const MeasuredCaption& caption) {
  QFont font = painter.font();
  const int natural = caption.Width(font);
  if (natural > box.width() && natural > 0) {
    font.setStretch(std::max(50, box.width() * 100 / natural));
    painter.setFont(font);
  }
  painter.drawText(box, alignment | Qt::AlignTop, caption.Text());
}

}  // namespace

void TLabel::SetCaption(const QString& caption) {
  caption_.Set(caption);
  FitToText();
  update();
}

void TLabel::FitToText() {
  if (!AutoSize) return;
  resize(caption_.Width(font()), fontMetrics().height());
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
  caption_.Set(caption);
  update();
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ParentColour());
  painter.setPen(palette().color(QPalette::WindowText));
  DrawFittedText(painter, rect(), Alignment, caption_);
}
