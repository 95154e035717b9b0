// What the screen shows after each kind of change: the window's own backing store (not a fresh
// rendering of the widgets) must match the surface's raster with the overlay's non-white pixels
// over it. A repaint that misses a changed area leaves old pixels here.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <functional>

#include "platform/controls/toolkit_image.h"
#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

class Screen : public WindowTest {
 protected:
  // The window as the screen last received it, after every pending repaint.
  QImage OnScreen() const {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // The first pixel of the surface that the screen shows wrongly, or nothing.
  std::optional<QPoint> FirstStalePixel() const {
    const QImage shown = OnScreen();
    const QPoint origin = window->Image1->mapTo(window.get(), QPoint(0, 0));
    const Raster& surface = *window->Image1->Bitmap();
    const Raster* overlay = window->ImOvr->isVisible() ? window->ImOvr->Bitmap() : nullptr;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        Colour expected = surface.pixel(x, y);
        if (overlay && overlay->pixel(x, y) != clWhite) expected = overlay->pixel(x, y);
        if (shown.pixel(origin.x() + x, origin.y() + y) != ToQColor(expected).rgb())
          return QPoint(x, y);
      }
    }
    return std::nullopt;
  }

  void Click(TSpeedButton* button) { Pointer::Click(button); }
};

TEST_F(Screen, ShowsTheDrawingAfterEveryKindOfChange) {
  const struct {
    const char* step;
    std::function<void()> act;
  } steps[] = {
      {"pencil press", [this] { Pointer::Press(window->Image1, At(3, 4)); }},
      {"pencil stroke",
       [this] {
         Pointer::Move(window->Image1, At(9, 4));
         Pointer::Move(window->Image1, At(9, 12));
         Pointer::Release(window->Image1, At(9, 12));
       }},
      {"another colour",
       [this] {
         Pointer::Click(window->Shape4);
         Pointer::Click(window->Image1, At(31, 31));
       }},
      {"ellipse band, first step",
       [this] {
         Click(window->BuOval);
         Pointer::Press(window->ImOvr, At(2, 2));
         Pointer::Move(window->ImOvr, At(20, 14));
       }},
      {"ellipse band, a smaller step", [this] { Pointer::Move(window->ImOvr, At(8, 6)); }},
      {"ellipse band, a larger step", [this] { Pointer::Move(window->ImOvr, At(30, 25)); }},
      {"ellipse committed", [this] { Pointer::Release(window->ImOvr, At(30, 25)); }},
      {"line band",
       [this] {
         Click(window->BuLine);
         Pointer::Press(window->ImOvr, At(0, 31));
         Pointer::Move(window->ImOvr, At(31, 0));
         Pointer::Move(window->ImOvr, At(16, 0));
       }},
      {"line committed", [this] { Pointer::Release(window->ImOvr, At(16, 0)); }},
      {"fill",
       [this] {
         Click(window->BuFill);
         Pointer::Click(window->ImOvr, At(25, 2));
       }},
      {"undo", [this] { Click(window->BuUndo); }},
      {"undo again", [this] { Click(window->BuUndo); }},
      {"new",
       [this] {
         Click(window->BuDraw);
         Click(window->BuNew);
       }},
      {"undo of new", [this] { Click(window->BuUndo); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    const std::optional<QPoint> stale = FirstStalePixel();
    EXPECT_FALSE(stale) << "first wrong pixel at " << stale->x() << ", " << stale->y();
  }
}

}  // namespace
