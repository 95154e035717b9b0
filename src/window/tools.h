// The drawing tools, as CurrentTool holds them (the numbers are the tools' codes).
#pragma once

enum class Tool {
  Pencil = 1,
  Rect = 2,
  Line = 3,
  Box = 4,
  Oval = 5,
  Oval2 = 6,
  Fill = 7,
};
