// The stock application icon shown for an icon file of type 0: a white window with a black
// frame and a blue title bar on a transparent ground, drawn for a 32 × 32 grid and scaled to the
// standard icon size.
#include "codecs/icon/icon_reader.h"

namespace {

struct Box {
  int left, top, right, bottom;  // on the 32 × 32 grid, right and bottom exclusive
};

constexpr Box kFrame{2, 4, 30, 28};
constexpr Box kTitleBar{3, 5, 29, 10};
constexpr Box kClient{3, 11, 29, 27};

void Fill(Raster& r, const Box& box, Colour colour) {
  const int w = r.width();
  const int h = r.height();
  r.brush.colour = colour;
  r.fillRect(box.left * w / 32, box.top * h / 32, box.right * w / 32, box.bottom * h / 32);
}

}  // namespace

Icon StockApplicationIcon(IconSize size) {
  IconImage image{Raster(size.width, size.height, clWhite),
                  Raster(size.width, size.height, clBlack)};
  Fill(image.mask, kFrame, clBlack);
  Fill(image.colour, kTitleBar, clNavy);
  Fill(image.colour, kClient, clWhite);
  return Icon(std::move(image));
}
