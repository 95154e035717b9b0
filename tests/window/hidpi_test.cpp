// The window on a screen of more than one device pixel per layout pixel (QT_SCALE_FACTOR, set
// by the test's main): the layout scales, the surface stays a 256 × 256 raster drawn without
// blur, and pointer positions still reach the right cells.
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <cmath>

#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

class HighDensityTest : public WindowTest {
 protected:
  double Scale() const { return window->devicePixelRatioF(); }
  bool IntegerScale() const { return Scale() == std::floor(Scale()); }

  // The window as it is drawn, in device pixels.
  QImage Grab() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The surface's part of a grab: from its top-left corner, in device pixels.
  QPoint SurfaceOrigin() const {
    const QPoint origin = window->Image1->mapTo(window.get(), QPoint(0, 0));
    return {int(std::lround(origin.x() * Scale())), int(std::lround(origin.y() * Scale()))};
  }

  static QRgb Rgb(Colour c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

  // The cells that differ from white.
  std::vector<QPoint> PaintedCells() const {
    std::vector<QPoint> painted;
    for (int cy = 0; cy < 32; ++cy)
      for (int cx = 0; cx < 32; ++cx)
        if (Cell(cx, cy) != clWhite) painted.push_back({cx, cy});
    return painted;
  }
};

TEST_F(HighDensityTest, TheScreenIsDense) {
  EXPECT_GT(Scale(), 1.0) << "QT_SCALE_FACTOR was not taken";
}

TEST_F(HighDensityTest, TheLayoutScalesAndTheSurfaceRasterStays256) {
  const QPixmap grab = window->grab();
  EXPECT_EQ(grab.devicePixelRatio(), Scale());
  EXPECT_EQ(grab.width(), int(std::ceil(403 * Scale())));
  EXPECT_EQ(grab.height(), int(std::ceil(370 * Scale())));
  EXPECT_EQ(window->size(), QSize(403, 370));
  EXPECT_EQ(window->Image1->geometry(), QRect(72, 48, 256, 256));
  ASSERT_NE(window->Image1->Bitmap(), nullptr);
  EXPECT_EQ(window->Image1->Bitmap()->width(), 256);
  EXPECT_EQ(window->Image1->Bitmap()->height(), 256);
}

// Each surface pixel covers a block of device pixels of exactly its colour: at a factor of 2 an
// 8 × 8 cell is 16 × 16 device pixels, with no blended colour at any edge.
TEST_F(HighDensityTest, TheSurfaceIsDrawnWithoutBlur) {
  // A stroke gives the grab edges between black cells, white cells and the grid.
  const QPoint cells[] = {{3, 4}, {4, 4}, {5, 5}, {20, 17}};
  for (const QPoint cell : cells) {
    Pointer::Press(window->Image1, At(cell.x(), cell.y()));
    Pointer::Release(window->Image1, At(cell.x(), cell.y()));
  }
  const Raster& surface = *window->Image1->Bitmap();
  const QImage grab = Grab();
  const QPoint origin = SurfaceOrigin();
  const double scale = Scale();
  const int side = int(std::lround(256 * scale));

  QSet<QRgb> surfaceColours;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      surfaceColours.insert(Rgb(surface.pixel(x, y)));

  int mismatches = 0;
  for (int dy = 0; dy < side; ++dy) {
    for (int dx = 0; dx < side; ++dx) {
      const QRgb shown = grab.pixel(origin.x() + dx, origin.y() + dy);
      if (IntegerScale()) {
        // The surface pixel this device pixel belongs to, exactly.
        const QRgb expected = Rgb(surface.pixel(int(dx / scale), int(dy / scale)));
        if (shown != expected && ++mismatches <= 5)
          ADD_FAILURE() << "device pixel (" << dx << ", " << dy << ") is " << std::hex << shown
                        << ", its surface pixel " << expected;
      } else if (!surfaceColours.contains(shown) && ++mismatches <= 5) {
        ADD_FAILURE() << "device pixel (" << dx << ", " << dy << ") has the blended colour "
                      << std::hex << shown;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(HighDensityTest, APressAtACellPaintsThatCell) {
  struct Case {
    QPoint cell;
    QPoint offset;  // from the cell's top-left corner, in layout pixels
  } const cases[] = {
      {{0, 0}, {0, 0}},  {{31, 31}, {7, 7}}, {{7, 12}, {4, 4}},
      {{12, 7}, {1, 6}}, {{30, 1}, {7, 0}},  {{1, 30}, {0, 7}},
  };
  for (const Case& c : cases) {
    Pointer::Click(window->BuNew);
    const QPoint at(8 * c.cell.x() + c.offset.x(), 8 * c.cell.y() + c.offset.y());
    Pointer::Press(window->Image1, at);
    Pointer::Release(window->Image1, at);
    EXPECT_EQ(PaintedCells(), std::vector<QPoint>{c.cell})
        << "pressed at (" << at.x() << ", " << at.y() << ")";
  }
}

// A drag across the grid paints the cells under the pointer, not cells scaled away from it.
TEST_F(HighDensityTest, ADragPaintsTheCellsUnderThePointer) {
  Pointer::Press(window->Image1, At(2, 9));
  for (int cx = 3; cx <= 9; ++cx)
    Pointer::Move(window->Image1, At(cx, 9));
  Pointer::Release(window->Image1, At(9, 9));
  std::vector<QPoint> expected;
  for (int cx = 2; cx <= 9; ++cx)
    expected.push_back({cx, 9});
  EXPECT_EQ(PaintedCells(), expected);
}

// On a scaled screen pointer positions are fractional, and they are floored when the router
// chooses the control and when the control hands them on, alike. Shape10 (red) spans x 0 … 16 of
// its own pixels, but Shape11 (lime), created later, lies over its column 0.
TEST_F(HighDensityTest, APressAtAFractionOnASwatchsEdgeGoesToTheSwatchItLiesIn) {
  const double middle = window->Shape10->height() / 2 + 0.3;
  const auto click = [&](double x) {
    Pointer::AtFraction(window->Shape10, {x, middle}, QEvent::MouseButtonPress, Qt::LeftButton,
                        Qt::LeftButton);
    Pointer::AtFraction(window->Shape10, {x, middle}, QEvent::MouseButtonRelease, Qt::LeftButton,
                        Qt::NoButton);
    return window->SaLMB->BrushColour();
  };
  EXPECT_EQ(click(0.6), clLime);     // pixel 0: Shape11's
  EXPECT_EQ(click(16.6), clRed);     // pixel 16: Shape10's last column
  EXPECT_EQ(click(17.4), clSilver);  // pixel 17: Shape9, to the right
}

}  // namespace
