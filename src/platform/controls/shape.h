// TShape: a rectangle with a pen (outline colour and width) and a brush (fill colour, or no
// fill). The outline takes the outer pen-width pixels of the control.
#pragma once

#include "picture/colour.h"
#include "platform/controls/control.h"

class TShape : public Control {
 public:
  explicit TShape(QWidget* parent) : Control(parent) {}

  Colour PenColour() const { return penColour_; }
  Colour BrushColour() const { return brushColour_; }
  void SetPen(Colour colour, int width);
  void SetBrushColour(Colour colour);
  void SetBrushClear();  // no fill: what lies beneath shows inside the outline

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Colour penColour_ = clBlack;
  int penWidth_ = 1;
  Colour brushColour_ = clWhite;
  bool brushClear_ = false;
};
