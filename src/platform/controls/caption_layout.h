// One line of a control's text, shaped and laid out once for its font and drawn as a one-line
// text box draws it (QPainter::drawText into a rectangle), to the pixel: a repaint only draws
// the glyphs. Laid out again when the text or the font changes.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <QTextLayout>

class CaptionLayout {
 public:
  void SetText(const QString& text);
  const QString& Text() const { return text_; }

  // The text's advance in `font`, in whole pixels (as QFontMetrics gives it).
  int Width(const QFont& font);
  // Draws the text in `box`, clipped to it, placed by `alignment` (left, centred or right;
  // at the top or centred on the height), in the painter's font and pen.
  void Draw(QPainter& painter, const QRect& box, Qt::Alignment alignment);

 private:
  void LayOut(const QFont& font);

  QString text_;
  // The advance is QFontMetrics' (the layout's natural width can be a pixel wider where the last
  // glyph reaches past its advance), measured apart from the layout.
  bool measured_ = false;
  QFont widthFont_;
  int width_ = 0;
  bool laidOut_ = false;
  QFont font_;
  QTextLayout layout_;
  qreal naturalWidth_ = 0;
  qreal height_ = 0;
};
