#include "platform/controls/label.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace {

// The layout gives fixed-size texts the width they take in the narrow font they were laid out
// for; where this system's font is wider, the text is narrowed to fit rather than cut off. It is
// the same face drawn scaled across (to half its width at most), so that narrowing a text loads
// no other face.
void DrawFittedText(QPainter& painter, const QRect& box, Qt::Alignment alignment,
                    CaptionLayout& text) {
  const int natural = text.Width(painter.font());
  if (natural <= box.width()) {
    text.Draw(painter, box, alignment | Qt::AlignTop);
    return;
  }
  const qreal squeeze = std::max(0.5, qreal(box.width()) / natural);
  painter.save();
  painter.translate(box.left(), 0);
  painter.scale(squeeze, 1);
  text.Draw(painter, QRect(0, box.top(), qCeil(box.width() / squeeze), box.height()),
            alignment | Qt::AlignTop);
  painter.restore();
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
