// TSpeedButton: a push button that never takes focus and springs back after a click. It shows
// the first of its glyphs (the colour of the glyph's bottom-left pixel is transparent on the
// face) and, when it has one, a caption to the right of it, centred together.
#pragma once

#include <QImage>

#include "picture/raster.h"
#include "platform/controls/caption_layout.h"
#include "platform/controls/control.h"

class TSpeedButton : public Control {
 public:
  explicit TSpeedButton(QWidget* parent) : Control(parent) {}

  // `glyph` holds `count` pictures side by side: normal, then disabled.
  void SetGlyph(Raster glyph, int count = 1);
  const Raster& Glyph() const { return glyph_; }
  // The picture shown: the first of the glyphs.
  Raster ShownGlyph() const;

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_.Text(); }

  bool IsDown() const { return down_; }

  // Springs back: the press will never be released.
  void LoseCapture() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Raster glyph_;
  int glyphCount_ = 1;
  QImage shownImage_;  // the shown glyph, made once for every paint
  CaptionLayout caption_;
  bool pressed_ = false;  // left button held since a press on the button
  bool down_ = false;     // drawn sunken: pressed and the pointer over the button
};
