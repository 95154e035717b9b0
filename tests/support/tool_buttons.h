// The tool button that selects each tool code.
#pragma once

#include <ostream>

#include "window/icon_draw.h"

inline TSpeedButton* ToolButtonOf(const TIconDraw& w, Tool tool) {
  switch (tool) {
    case Tool::Line:
      return w.BuLine;
    case Tool::Rect:
      return w.BuRect;
    case Tool::Box:
      return w.BuBox;
    case Tool::Oval:
      return w.BuOval;
    case Tool::Oval2:
      return w.BuOval2;
    case Tool::Fill:
      return w.BuFill;
    default:
      return w.BuDraw;
  }
}

// Tools in test messages, by their codes.
inline std::ostream& operator<<(std::ostream& out, Tool tool) {
  return out << "tool " << static_cast<int>(tool);
}
