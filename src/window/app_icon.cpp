#include "window/app_icon.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "picture/colour.h"
#include "platform/controls/toolkit_image.h"

namespace {

constexpr int kWindowIconSize = 32;

// The three discs stand on a triangle around one centre, red at the top, green lower left and
// blue lower right, each reaching past the centre so that all three overlap there.
constexpr double kDiscRadius = 9.5;
constexpr double kDiscSpacing = 5.5;  // from the triangle's centre to each disc's centre
constexpr double kTriangleCentreX = 16.0;
constexpr double kTriangleCentreY = 17.0;  // below the middle: the group spans rows 2 to 28

struct Disc {
  double angleDegrees;  // of the disc's centre seen from the triangle's centre; 90 is up
  Colour light;         // added to every pixel whose centre the disc covers
};
constexpr std::array<Disc, 3> kDiscs{{{90, clRed}, {210, clLime}, {330, clBlue}}};

struct DiscCentre {
  double x, y;
};

DiscCentre CentreOf(const Disc& disc) {
  const double angle = disc.angleDegrees * std::numbers::pi / 180;
  return {kTriangleCentreX + kDiscSpacing * std::cos(angle),
          kTriangleCentreY - kDiscSpacing * std::sin(angle)};
}

bool DiscCovers(const DiscCentre& centre, double x, double y) {
  const double dx = x - centre.x, dy = y - centre.y;
  return dx * dx + dy * dy <= kDiscRadius * kDiscRadius;
}

}  // namespace

// Each pixel takes the sum of the lights of the discs covering its centre: red, lime and blue
// add up to yellow, fuchsia, aqua and white.
IconImage WindowIconImage(int size) {
  IconImage icon{Raster(size, size, clWhite), Raster(size, size, clBlack)};
  std::array<DiscCentre, kDiscs.size()> centres;
  for (std::size_t i = 0; i < kDiscs.size(); ++i)
    centres[i] = CentreOf(kDiscs[i]);
  const double step = double(kWindowIconSize) / size;  // picture units per pixel
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour light = clBlack;
      for (std::size_t i = 0; i < kDiscs.size(); ++i)
        if (DiscCovers(centres[i], (x + 0.5) * step, (y + 0.5) * step)) light |= kDiscs[i].light;
      if (light == clBlack) continue;
      icon.mask.setPixel(x, y, clBlack);
      icon.colour.setPixel(x, y, light);
    }
  }
  return icon;
}

QImage AppIconImage() {
  return AppIconImage(32);
}

QImage AppIconImage(int size) {
  const IconImage icon = WindowIconImage(size);
  return ToolkitImage(icon.colour,
                      [&](int x, int y, Colour) { return icon.mask.pixel(x, y) != clBlack; });
}
