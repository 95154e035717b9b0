// The tool button that selects each tool code.
#pragma once

#include "window/icon_draw.h"

inline TSpeedButton* ToolButtonOf(const TIconDraw& w, int tool) {
  switch (tool) {
    case ToolLine:
      return w.BuLine;
    case ToolRect:
      return w.BuRect;
    case ToolBox:
      return w.BuBox;
    case ToolOval:
      return w.BuOval;
    case ToolOval2:
      return w.BuOval2;
    case ToolFill:
      return w.BuFill;
    default:
      return w.BuDraw;
  }
}
