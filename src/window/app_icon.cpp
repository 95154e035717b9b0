#include "window/app_icon.h"

#include "platform/controls/toolkit_image.h"
#include "window/glyphs.h"

QImage AppIconImage() {
  return AppIconImage(32);
}

QImage AppIconImage(int size) {
  const IconImage icon = WindowIconImage(size);
  return ToolkitImage(icon.colour,
                      [&](int x, int y, Colour) { return icon.mask.pixel(x, y) != clBlack; });
}
