// The paint can's table of fill blocks.
#include "app/icon_draw.h"

void TIconDraw::BuildFillRects() {
  const Raster& surface = Image1->Canvas();
  state_.FillRects = FillBlocks(surface.width(), surface.height());
}
