// The previews and the composed icon, rebuilt by the window after each operation.
#include "platform/system_metrics.h"
#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

using Previews = WindowTest;

// Plays one whole left-to-right drag through the list: a press on the first cell, a move to each
// cell in turn, the first included, and a release on the last. The list must not be empty, because
// both ends are dereferenced. With one cell, as in {{3, 3}}, press, move and release all land on
// that cell.
void Stroke(TIconDraw& w, std::initializer_list<QPoint> cells) {
  const QPoint first = At(cells.begin()->x(), cells.begin()->y());
  Pointer::Press(w.Image1, first);
  for (QPoint c : cells)
    Pointer::Move(w.Image1, At(c.x(), c.y()));
  Pointer::Release(w.Image1, At((cells.end() - 1)->x(), (cells.end() - 1)->y()));
}

TEST_F(Previews, AreEmptyAtStartAndComposedAfterTheFirstStroke) {
  EXPECT_FALSE(window->ImPre->HasPicture());
  EXPECT_FALSE(window->ImAnd->HasPicture());
  EXPECT_FALSE(window->ImIcon->HasPicture());
  Stroke(*window, {{0, 0}, {1, 0}, {31, 31}});
  // These checks must stop the test, since the pointers are dereferenced just below.
  ASSERT_NE(window->ImPre->Bitmap(), nullptr);
  ASSERT_NE(window->ImAnd->Bitmap(), nullptr);
  ASSERT_NE(window->ImOr->Bitmap(), nullptr);
  const Raster& pre = *window->ImPre->Bitmap();
  const Raster& mask = *window->ImAnd->Bitmap();
  const Raster& colour = *window->ImOr->Bitmap();
  ASSERT_EQ(pre.width(), 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // True for (0, 0), (1, 0) and (31, 31) only: the jump from (1, 0) to (31, 31) must not be
      // filled in with a line.
      const bool painted = (y == 0 && x < 2) || (x == 31 && y == 31);
      EXPECT_EQ(pre.pixel(x, y), painted ? clBlack : clWhite);
      // Opaque in the window-text colour, transparent white.
      EXPECT_EQ(mask.pixel(x, y), painted ? clBlack : clWhite);
      // The colour image is black wherever the icon is transparent, and here wherever opaque.
      EXPECT_EQ(colour.pixel(x, y), clBlack);
    }
  }
  const Icon* icon = window->ImIcon->IconPicture();
  ASSERT_TRUE(icon && icon->isValid());
  EXPECT_EQ(icon->width(), 32);
  EXPECT_EQ(icon->image().mask.pixel(1, 0), clBlack);
  EXPECT_EQ(icon->image().mask.pixel(2, 0), clWhite);
}

TEST_F(Previews, EachReleaseRebuildsTheIconAndMovesDoNot) {
  Stroke(*window, {{3, 3}});
  // Taken by value, after a stroke has made sure there is an icon to copy, so that the last check
  // can compare it with what the next release produces.
  const Icon first = *window->ImIcon->IconPicture();
  Pointer::Press(window->Image1, At(4, 4));
  Pointer::Move(window->Image1, At(5, 4));
  // During the stroke the previews still show the state before it.
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(4, 4), clWhite);
  EXPECT_EQ(window->ImIcon->IconPicture()->image().mask.pixel(4, 4), clWhite);
  Pointer::Release(window->Image1, At(5, 4));
  // Fetched again after the release, because the picture shown before it has been replaced.
  const Icon* second = window->ImIcon->IconPicture();
  EXPECT_EQ(second->image().mask.pixel(4, 4), clBlack);
  EXPECT_EQ(second->image().mask.pixel(5, 4), clBlack);
  EXPECT_EQ(first.image().mask.pixel(4, 4), clWhite);  // the old icon was replaced, not changed
}

TEST_F(Previews, ColoursKeepTheirValuesAndOnlyTheTransparentOneIsLeftOut) {
  // The palette's handlers set the surface's brush; the test sets it as they would.
  Raster& surface = window->Image1->Canvas();
  // White is the transparent colour here and black is what transparent pixels hold in the colour
  // image, so both special values are tried beside ordinary ones.
  const Colour colours[] = {clRed, 0x123456, clWhite, clBlack, clSilver};
  for (int i = 0; i < 5; ++i) {
    surface.brush.colour = colours[i];
    Stroke(*window, {{i, 0}});
  }
  ASSERT_NE(window->ImIcon->IconPicture(), nullptr);
  ASSERT_NE(window->ImPre->Bitmap(), nullptr);
  ASSERT_NE(window->ImOr->Bitmap(), nullptr);
  const IconImage& icon = window->ImIcon->IconPicture()->image();
  for (int i = 0; i < 5; ++i) {
    const bool transparent = colours[i] == clWhite;
    EXPECT_EQ(window->ImPre->Bitmap()->pixel(i, 0), colours[i]);
    // The mask alone tells cells 2 and 3 apart: white gives mask white and colour black, black
    // gives mask black and colour black.
    EXPECT_EQ(icon.mask.pixel(i, 0), transparent ? clWhite : clBlack) << i;
    EXPECT_EQ(icon.colour.pixel(i, 0), transparent ? clBlack : colours[i]) << i;
    EXPECT_EQ(window->ImOr->Bitmap()->pixel(i, 0), icon.colour.pixel(i, 0));
  }
}

TEST_F(Previews, ShowTheIconOverThePanelColour) {
  Stroke(*window, {{0, 0}});
  // Set after the release that composed the icon, so the panel's colour has to come through when
  // the widget is painted, not be baked into the picture.
  window->Panel1->SetColor(clYellow);
  const QImage shown = window->ImIcon->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0));           // the opaque black cell
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(0xFF, 0xFF, 0x00));  // transparent: the panel
}

TEST_F(Previews, ALargerSystemIconHoldsTheDrawingTopLeftAndIsTransparentElsewhere) {
  SystemMetrics metrics;
  metrics.standardIconSize = {48, 48};
  metrics.windowTextColour = clNavy;
  // Has to be in force before the stroke, whose release composes the icon, and stays so until the
  // test ends.
  ScopedSystemMetrics larger(metrics);
  Stroke(*window, {{31, 31}, {0, 31}});
  const IconImage& icon = window->ImIcon->IconPicture()->image();
  ASSERT_EQ(icon.mask.width(), 48);
  ASSERT_EQ(icon.mask.height(), 48);
  EXPECT_EQ(icon.mask.pixel(31, 31), clBlack);
  // (32, 31) and (0, 32) touch the painted cells from just outside the drawing, which catches a
  // shift by one. (47, 47) would be opaque if the drawing were stretched from 32 to 48.
  for (auto [x, y] : {std::pair{32, 31}, {47, 47}, {0, 32}, {40, 0}}) {
    EXPECT_EQ(icon.mask.pixel(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(icon.colour.pixel(x, y), clBlack);
  }
  // The mask preview shows the top-left 32 × 32, opaque pixels in the window-text colour.
  EXPECT_EQ(window->ImAnd->Bitmap()->width(), 32);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(31, 31), clNavy);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(30, 30), clWhite);
}

TEST_F(Previews, NewComposesTheBlankDrawingAsFullyTransparent) {
  // No stroke comes first, so the icon examined here exists only because of this click.
  Pointer::Click(window->BuNew);
  const IconImage& icon = window->ImIcon->IconPicture()->image();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Stops at the first wrong pixel, where a wholly wrong icon could otherwise report 2048
      // failures, two for each of 1024 cells.
      ASSERT_EQ(icon.mask.pixel(x, y), clWhite);
      ASSERT_EQ(icon.colour.pixel(x, y), clBlack);
    }
  }
}

}  // namespace
