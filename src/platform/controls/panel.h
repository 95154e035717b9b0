// TPanel: a child window in its own colour with a raised 1-pixel bevel and no caption; an
// optional border inside the bevel in the panel's colour. Its controls are placed relative to it.
#pragma once

#include "picture/colour.h"
#include "platform/controls/control.h"

class TPanel : public Control {
 public:
  explicit TPanel(QWidget* parent);

  Colour Color() const { return colour_; }
  void SetColor(Colour colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Colour colour_ = clSilver;
};
