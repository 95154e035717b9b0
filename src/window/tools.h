// The tool codes held in CurrentTool.
#pragma once

enum ToolCode : int {
  ToolPencil = 1,
  ToolRect = 2,
  ToolLine = 3,
  ToolBox = 4,
  ToolOval = 5,
  ToolOval2 = 6,
  ToolFill = 7,
};
