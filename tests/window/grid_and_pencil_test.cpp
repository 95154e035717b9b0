// The grid and the pencil, driven by real pointer events on the window.
#include <set>
#include <string>

#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

using Pencil = WindowTest;

// The cells that are not white, as (cx, cy) pairs.
std::set<std::pair<int, int>> PaintedCells(const Raster& surface) {
  std::set<std::pair<int, int>> cells;
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      if (surface.pixel(CellCentre(cx), CellCentre(cy)) != clWhite) cells.insert({cx, cy});
  return cells;
}

// True when the surface is the white grid: black lines at 0, 8, …, 248 and white interiors.
bool IsBlankGrid(const Raster& surface) {
  if (surface.width() != 256 || surface.height() != 256) return false;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const Colour expected = (x % 8 == 0 || y % 8 == 0) ? clBlack : clWhite;
      if (surface.pixel(x, y) != expected) return false;
    }
  }
  return true;
}

TEST_F(Pencil, TheGridHasLinesEveryEightPixelsAndNoneAtTheFarEdges) {
  const Raster& surface = *window->Image1->Bitmap();
  EXPECT_TRUE(IsBlankGrid(surface));
  EXPECT_EQ(surface.pixel(255, 100), clWhite);
  EXPECT_EQ(surface.pixel(100, 255), clWhite);
  EXPECT_EQ(surface.pixel(248, 100), clBlack);
}

TEST_F(Pencil, APressWithAnyButtonPaintsTheCellUnderIt) {
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
    QPoint cell;
  } presses[] = {
      {Qt::LeftButton, Qt::NoModifier, {0, 0}},      {Qt::RightButton, Qt::NoModifier, {5, 3}},
      {Qt::MiddleButton, Qt::NoModifier, {31, 31}},  {Qt::LeftButton, Qt::ShiftModifier, {7, 7}},
      {Qt::LeftButton, Qt::ControlModifier, {8, 8}}, {Qt::LeftButton, Qt::AltModifier, {9, 9}},
  };
  for (const auto& p : presses) {
    const QPoint pos = At(p.cell.x(), p.cell.y());
    Pointer::Press(window->Image1, pos, p.button, p.keys);
    EXPECT_EQ(Cell(p.cell.x(), p.cell.y()), clBlack) << p.cell.x();
    Pointer::Release(window->Image1, pos, p.button, p.keys);
  }
  EXPECT_EQ(PaintedCells(*window->Image1->Bitmap()).size(), std::size(presses));
}

TEST_F(Pencil, APaintedCellKeepsItsGridLines) {
  Pointer::Press(window->Image1, At(3, 3));
  Pointer::Release(window->Image1, At(3, 3));
  const Raster& surface = *window->Image1->Bitmap();
  for (int i = 24; i <= 32; ++i) {
    EXPECT_EQ(surface.pixel(24, i), clBlack);  // left line
    EXPECT_EQ(surface.pixel(i, 32), clBlack);  // line below
  }
  EXPECT_EQ(surface.pixel(25, 25), clBlack);
  EXPECT_EQ(surface.pixel(31, 31), clBlack);
  EXPECT_EQ(surface.pixel(33, 33), clWhite);  // the next cell is untouched
}

TEST_F(Pencil, APressOnAGridPixelPaintsTheCellRightAndBelowIt) {
  Pointer::Press(window->Image1, {8, 8});
  Pointer::Release(window->Image1, {8, 8});
  EXPECT_EQ(PaintedCells(*window->Image1->Bitmap()), (std::set<std::pair<int, int>>{{1, 1}}));
}

TEST_F(Pencil, OnlyLeftMovesWithoutModifiersPaint) {
  Pointer::Press(window->Image1, At(0, 0));
  Pointer::Move(window->Image1, At(1, 0));
  Pointer::Move(window->Image1, At(2, 0), Qt::ShiftModifier);
  Pointer::Move(window->Image1, At(3, 0), Qt::ControlModifier);
  Pointer::Move(window->Image1, At(4, 0), Qt::AltModifier);
  Pointer::Move(window->Image1, At(5, 0));
  Pointer::Release(window->Image1, At(5, 0));
  Pointer::Move(window->Image1, At(6, 0));  // no button held
  Pointer::Press(window->Image1, At(0, 5), Qt::RightButton);
  Pointer::Move(window->Image1, At(1, 5));
  Pointer::Release(window->Image1, At(1, 5), Qt::RightButton);
  EXPECT_EQ(PaintedCells(*window->Image1->Bitmap()),
            (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {5, 0}, {0, 5}}));
}

TEST_F(Pencil, AFastStrokeLeavesGaps) {
  Pointer::Press(window->Image1, At(0, 10));
  Pointer::Move(window->Image1, At(10, 10));
  Pointer::Release(window->Image1, At(10, 10));
  EXPECT_EQ(PaintedCells(*window->Image1->Bitmap()),
            (std::set<std::pair<int, int>>{{0, 10}, {10, 10}}));
}

TEST_F(Pencil, ALeftDragOutsideAndBackPaintsAgainAndItsReleaseStillArrives) {
  Pointer::Press(window->Image1, At(0, 0));
  Pointer::Move(window->Image1, {-20, 40});
  Pointer::Move(window->Image1, {300, 40});  // outside to the right: nothing
  Pointer::Move(window->Image1, {40, 256});  // just below the surface: nothing
  Pointer::Move(window->Image1, At(2, 2));
  EXPECT_FALSE(window->ImPre->HasPicture());
  Pointer::Release(window->Image1, {-50, -50});
  EXPECT_EQ(PaintedCells(*window->Image1->Bitmap()),
            (std::set<std::pair<int, int>>{{0, 0}, {2, 2}}));
  ASSERT_TRUE(window->ImPre->HasPicture());  // the release outside rebuilt the previews
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(2, 2), clBlack);
}

// A right button pressed on a cell and released outside the surface: the press paints, and the
// release does not reach the surface, so the previews are not refreshed. Likewise after a left
// click, which ends its capture with its own release: the right press is not captured either.
struct RightReleaseCase {
  const char* name;
  bool leftClickFirst;
};

class RightReleaseOutside : public WindowTest,
                            public ::testing::WithParamInterface<RightReleaseCase> {};

TEST_P(RightReleaseOutside, PaintsTheCellAndDoesNotRefreshThePreviews) {
  const bool clicked = GetParam().leftClickFirst;
  if (clicked) {
    Pointer::Press(window->Image1, At(1, 1));
    Pointer::Release(window->Image1, At(1, 1));
  }
  ASSERT_EQ(window->ImPre->HasPicture(), clicked);
  Pointer::Press(window->Image1, At(4, 4), Qt::RightButton);
  Pointer::Move(window->Image1, {-30, 10});
  Pointer::Release(window->Image1, {-30, 10}, Qt::RightButton);
  EXPECT_EQ(Cell(4, 4), clBlack);
  // The previews show what they showed before the press: nothing, or the click's cell alone.
  ASSERT_EQ(window->ImPre->HasPicture(), clicked);
  ASSERT_EQ(window->ImIcon->HasPicture(), clicked);
  if (clicked) {
    EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clBlack);
    EXPECT_EQ(window->ImPre->Bitmap()->pixel(4, 4), clWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Pencil, RightReleaseOutside,
                         ::testing::Values(RightReleaseCase{"OnAFreshWindow", false},
                                           RightReleaseCase{"AfterALeftClick", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pencil, ADragBegunBesideTheSurfacePaintsNothing) {
  QWidget* beside = window->ClientArea();
  const QPoint start(60, 100);  // between the tool panel and the surface
  ASSERT_EQ(beside->childAt(start), nullptr);
  Pointer::Press(beside, start);
  Pointer::Move(beside, QPoint(72, 48) + At(1, 6));
  Pointer::Move(beside, QPoint(72, 48) + At(2, 6));
  Pointer::Release(beside, QPoint(72, 48) + At(2, 6));
  EXPECT_TRUE(IsBlankGrid(*window->Image1->Bitmap()));
  EXPECT_FALSE(window->ImPre->HasPicture());
}

TEST_F(Pencil, NewClearsToTheGridKeepsThePaintColourAndRebuildsThePreviews) {
  // The last column and row too: the whole surface is cleared, not one pixel short of it.
  for (const QPoint cell : {QPoint(1, 1), QPoint(31, 31)}) {
    Pointer::Press(window->Image1, At(cell.x(), cell.y()));
    Pointer::Release(window->Image1, At(cell.x(), cell.y()));
  }
  window->ImTrans->Canvas().setPixel(31, 31, clRed);  // New gives it back its background
  // The paint colour is what the swatch shows; clearing hands the brush back to it.
  window->SaLMB->SetBrushColour(clRed);
  Pointer::Click(window->BuNew);
  EXPECT_TRUE(IsBlankGrid(*window->Image1->Bitmap()));
  EXPECT_EQ(window->Image1->Bitmap()->brush.colour, clRed);
  EXPECT_FALSE(window->BuNew->IsDown());
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clWhite);
  ASSERT_NE(window->ImTrans->Bitmap(), nullptr);
  EXPECT_EQ(window->ImTrans->Bitmap()->pixel(31, 31), clWhite);
  EXPECT_EQ(window->State().CurrentTool, Tool::Pencil);
  EXPECT_EQ(window->State().TransparentColor, clWhite);
  EXPECT_TRUE(window->ImOvr->isHidden());
  Pointer::Press(window->Image1, At(6, 6));
  Pointer::Release(window->Image1, At(6, 6));
  EXPECT_EQ(Cell(6, 6), clRed);
}

TEST_F(Pencil, NewEmptiesTheOverlay) {
  window->ImOvr->Canvas().setPixel(100, 100, clSilver);
  Pointer::Click(window->BuNew);
  const Raster& overlay = *window->ImOvr->Bitmap();
  EXPECT_EQ(overlay.width(), 257);
  EXPECT_EQ(overlay.pixel(100, 100), clWhite);
  EXPECT_EQ(overlay.brush.colour, clWhite);
}

}  // namespace
