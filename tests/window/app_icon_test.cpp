// The application icon's picture, and the icon in the desktop's hicolor theme as the build wrote
// it: the window's own picture at 32 pixels, the same picture drawn sharp at each other size.
#include "window/app_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "picture/colour.h"
#include "window/icon_draw.h"

namespace {

struct OpaquePixel {
  std::string where;
  int x, y;
  Colour colour;
};

bool IsStandardColour(Colour c) {
  return std::find(kStandardPalette.begin(), kStandardPalette.end(), c) != kStandardPalette.end();
}

TEST(WindowIcon, ThreeDiscsMixOnATransparentBackground) {
  const IconImage icon = WindowIconImage();
  ASSERT_EQ(icon.mask.width(), 32);
  ASSERT_EQ(icon.mask.height(), 32);
  ASSERT_EQ(icon.colour.width(), 32);
  ASSERT_EQ(icon.colour.height(), 32);

  const std::vector<OpaquePixel> opaque{
      {"top: red", 16, 4, clRed},
      {"lower left: green", 4, 20, clLime},
      {"lower right: blue", 27, 20, clBlue},
      {"red and green", 9, 14, clYellow},
      {"red and blue", 22, 14, clFuchsia},
      {"green and blue", 16, 24, clAqua},
      {"middle: all three", 16, 16, clWhite},
  };
  for (const OpaquePixel& c : opaque) {
    EXPECT_EQ(icon.mask.pixel(c.x, c.y), clBlack) << c.where;
    EXPECT_EQ(icon.colour.pixel(c.x, c.y), c.colour) << c.where;
  }

  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_EQ(icon.mask.pixel(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(icon.colour.pixel(x, y), clBlack) << x << "," << y;
  }
  // Everywhere: a transparent pixel has black colour bits, an opaque one a standard colour.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Colour mask = icon.mask.pixel(x, y);
      ASSERT_TRUE(mask == clWhite || mask == clBlack) << x << "," << y;
      if (mask == clWhite)
        EXPECT_EQ(icon.colour.pixel(x, y), clBlack) << x << "," << y;
      else
        EXPECT_TRUE(IsStandardColour(icon.colour.pixel(x, y))) << x << "," << y;
    }
  }
}

QImage ThemeIcon(int size) {
  return QImage(QStringLiteral(ICONDRAW_HICOLOR_DIR "/%1x%1/apps/icondraw.png").arg(size))
      .convertToFormat(QImage::Format_ARGB32);
}

// The window's icon as the window system gets it.
QImage WindowIcon() {
  TIconDraw window;
  return window.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ThemeIcon, At32PixelsIsTheWindowsIconPixelForPixel) {
  const QImage file = ThemeIcon(32);
  const QImage window = WindowIcon();
  ASSERT_EQ(file.size(), QSize(32, 32));
  ASSERT_EQ(window.size(), QSize(32, 32));
  EXPECT_EQ(file, window);
  EXPECT_EQ(qAlpha(file.pixel(0, 0)), 0) << "the corners are transparent";
  EXPECT_EQ(file.pixel(16, 16), qRgb(255, 255, 255)) << "white where the three discs meet";
}

// Every pixel at every size is either transparent or opaque in one of the discs' mixed
// colours: no blended edge. Where the 32-pixel picture is uniform around the point a pixel
// comes from, the pixel has exactly that colour.
TEST(ThemeIcon, AtEverySizeIsTheSamePictureDrawnSharp) {
  const QImage original = WindowIcon();
  const std::set<QRgb> lights{qRgb(255, 0, 0),    qRgb(0, 255, 0),   qRgb(0, 0, 255),
                              qRgb(255, 255, 0),  qRgb(255, 0, 255), qRgb(0, 255, 255),
                              qRgb(255, 255, 255)};
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage drawn = ThemeIcon(size);
    ASSERT_EQ(drawn.size(), QSize(size, size)) << size;
    int uniformPixels = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb got = drawn.pixel(x, y);
        const std::string where =
            std::to_string(size) + ": (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        ASSERT_TRUE(qAlpha(got) == 0 || (qAlpha(got) == 255 && lights.count(got))) << where;
        const double sx = (x + 0.5) * 32 / size;
        const double sy = (y + 0.5) * 32 / size;
        const QRgb centre = original.pixel(int(sx), int(sy));
        bool uniform = true;
        for (int ny = int(sy - 1.5); ny <= int(sy + 1.5); ++ny)
          for (int nx = int(sx - 1.5); nx <= int(sx + 1.5); ++nx)
            if (original.rect().contains(nx, ny) && original.pixel(nx, ny) != centre)
              uniform = false;
        if (!uniform) continue;
        ++uniformPixels;
        if (qAlpha(centre) == 0)
          EXPECT_EQ(qAlpha(got), 0) << where;
        else
          EXPECT_EQ(got, centre) << where;
      }
    }
    EXPECT_GT(uniformPixels, size * size / 3) << size;
  }
}

}  // namespace
