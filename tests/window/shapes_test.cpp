// The tool buttons, the shape tools and the overlay, driven by real pointer events on the window.
#include <QImage>
#include <QPixmap>

#include "support/cells.h"
#include "support/pointer.h"
#include "support/tool_buttons.h"
#include "support/window_fixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

class Shapes : public WindowTest {
 protected:
  TSpeedButton* ButtonOf(Tool tool) const { return ToolButtonOf(*window, tool); }

  // A left drag on the overlay through `via` to `to`, released there (overlay pixels).
  void Drag(Tool tool, QPoint from, QPoint to, QPoint via = {120, 130}) {
    Pointer::Click(ButtonOf(tool));
    Pointer::Press(window->ImOvr, from);
    Pointer::Move(window->ImOvr, via);
    Pointer::Move(window->ImOvr, to);
    Pointer::Release(window->ImOvr, to);
  }

  const Raster& Overlay() const { return *window->ImOvr->Bitmap(); }
  const Raster& Surface() const { return *window->Image1->Bitmap(); }

  bool OverlayIsWhite() const {
    const Raster& overlay = Overlay();
    if (overlay.width() != 257 || overlay.height() != 257) return false;
    for (int y = 0; y < 257; ++y)
      for (int x = 0; x < 257; ++x)
        if (overlay.pixel(x, y) != clWhite) return false;
    return true;
  }

  // Every grid line pixel black, as the grid was drawn.
  bool GridLinesIntact() const {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if ((x % 8 == 0 || y % 8 == 0) && Surface().pixel(x, y) != clBlack) return false;
    return true;
  }

  // What the screen shows of the grid, overlay included.
  QImage Shown() const { return window->ClientArea()->grab(QRect(72, 48, 256, 256)).toImage(); }
};

TEST_F(Shapes, EachToolButtonSelectsItsToolShowsItsGlyphAndChangesNothingElse) {
  const struct {
    TSpeedButton* TIconDraw::*button;
    Tool tool;
    // Points of the tool's picture that tell it from the others (28 × 28, navy on white).
    std::vector<std::tuple<int, int, Colour>> glyphPoints;
  } buttons[] = {
      {&TIconDraw::BuLine, Tool::Line, {{15, 12, clNavy}, {11, 16, clNavy}, {14, 12, clWhite}}},
      {&TIconDraw::BuRect, Tool::Rect, {{5, 8, clNavy}, {5, 12, clNavy}, {14, 12, clWhite}}},
      {&TIconDraw::BuBox, Tool::Box, {{5, 8, clNavy}, {14, 12, clNavy}, {3, 12, clWhite}}},
      {&TIconDraw::BuOval, Tool::Oval, {{5, 8, clWhite}, {5, 12, clNavy}, {14, 12, clWhite}}},
      {&TIconDraw::BuOval2, Tool::Oval2, {{5, 8, clWhite}, {14, 12, clNavy}, {3, 12, clWhite}}},
      {&TIconDraw::BuFill, Tool::Fill, {{6, 12, clRed}}},
      {&TIconDraw::BuDraw, Tool::Pencil, {{19, 20, clBlue}}},
  };
  Pointer::Click(window->Image1, At(3, 3));
  window->ImOvr->Canvas().setPixel(200, 200, clSilver);  // the buttons leave the overlay alone
  const Raster surface = Surface();
  const QPixmap toolBefore = window->ImTool->grab();
  for (const auto& b : buttons) {
    TSpeedButton* button = window.get()->*b.button;
    Pointer::Click(button);
    EXPECT_EQ(window->State().CurrentTool, b.tool);
    EXPECT_EQ(window->ImOvr->isVisible(), b.tool != Tool::Pencil) << b.tool;
    ASSERT_NE(window->ImTool->Bitmap(), nullptr);
    for (const auto& [x, y, colour] : b.glyphPoints)
      EXPECT_EQ(window->ImTool->Bitmap()->pixel(x, y), colour) << b.tool << " at " << x << "," << y;
    EXPECT_TRUE(SamePixels(Surface(), surface));
    EXPECT_EQ(Overlay().pixel(200, 200), clSilver);
    EXPECT_EQ(Surface().brush.colour, clBlack);
    EXPECT_FALSE(button->IsDown());
  }
  // Back at the pencil, the glyph shown is the one of the start.
  EXPECT_EQ(window->ImTool->grab().toImage(), toolBefore.toImage());
}

TEST_F(Shapes, TheOverlayTakesThePointerWhileShownAndThePencilGetsItBack) {
  Pointer::Click(window->BuRect);
  Pointer::Click(window->Image1, At(4, 4));  // lands on the overlay: no cell is painted
  EXPECT_EQ(Cell(4, 4), clWhite);
  Pointer::Click(window->BuDraw);
  Pointer::Click(window->Image1, At(4, 4));
  EXPECT_EQ(Cell(4, 4), clBlack);
}

// A cell is taken when the figure drawn through the cell centres covers its centre pixel.
TEST_F(Shapes, EachFigureTakesTheCellsItsStrokeCoversClippedToTheGrid) {
  // clang-format off
  const struct {
    const char* name;
    Tool tool;
    QPoint from, to;  // overlay pixels
    int left, top;    // where `cells` lies in the drawing
    CellRows cells;
  } drags[] = {
      {"line between two rows takes both cells it passes between",
       Tool::Line, At(0, 0), At(2, 1), 0, 0,
       {"kk.",
        ".kk"}},
      {"horizontal line", Tool::Line, At(2, 5), At(7, 5), 2, 5, {"kkkkkk"}},
      {"vertical line dragged up", Tool::Line, At(4, 6), At(4, 2), 4, 2,
       {"k",
        "k",
        "k",
        "k",
        "k"}},
      {"diagonal line is one cell wide", Tool::Line, At(1, 1), At(4, 4), 1, 1,
       {"k...",
        ".k..",
        "..k.",
        "...k"}},
      {"filled rectangle", Tool::Box, At(3, 3), At(5, 6), 3, 3,
       {"kkk",
        "kkk",
        "kkk",
        "kkk"}},
      {"empty rectangle", Tool::Rect, At(3, 3), At(5, 6), 3, 3,
       {"kkk",
        "k.k",
        "k.k",
        "kkk"}},
      {"empty rectangle dragged up and left", Tool::Rect, At(5, 6), At(3, 3), 3, 3,
       {"kkk",
        "k.k",
        "k.k",
        "kkk"}},
      {"filled rectangle dragged beyond the top-left", Tool::Box, At(2, 2), {-20, -20}, 0, 0,
       {"kkk",
        "kkk",
        "kkk"}},
      {"empty rectangle beyond the top-left keeps only its sides inside",
       Tool::Rect, At(2, 2), {-20, -20}, 0, 0,
       {"..k",
        "..k",
        "kkk"}},
      {"empty rectangle beyond the right edge", Tool::Rect, At(28, 2), {300, CellCentre(5)}, 28, 2,
       {"kkkk",
        "k...",
        "k...",
        "kkkk"}},
      {"press on the overlay's extra column", Tool::Rect, {256, CellCentre(2)}, At(28, 5), 28, 2,
       {"kkkk",
        "k...",
        "k...",
        "kkkk"}},
      {"just left of the grid snaps to the first column",
       Tool::Line, At(3, 0), {-3, CellCentre(0)}, 0, 0,
       {"kkkk"}},
      {"empty ellipse", Tool::Oval, At(0, 0), At(6, 4), 0, 0,
       {".kkkkk.",
        "kk...kk",
        "k.....k",
        "kk...kk",
        ".kkkkk."}},
      {"filled ellipse dragged up and left", Tool::Oval2, At(6, 4), At(0, 0), 0, 0,
       {".kkkkk.",
        "kkkkkkk",
        "kkkkkkk",
        "kkkkkkk",
        ".kkkkk."}},
  };
  // clang-format on
  for (const auto& d : drags) {
    Pointer::Click(window->BuNew);
    Drag(d.tool, d.from, d.to);
    EXPECT_EQ(CellPicture(Surface()), Placed(d.left, d.top, d.cells)) << d.name;
    EXPECT_TRUE(OverlayIsWhite()) << d.name;
  }
}

TEST_F(Shapes, WhileDraggingTheOverlayHoldsOneSilverFigureAndTheGridShowsElsewhere) {
  const struct {
    Tool tool;
    QPoint onTheBand;
  } tools[] = {{Tool::Line, {48, 36}},
               {Tool::Rect, {48, 20}},
               {Tool::Box, {48, 20}},
               {Tool::Oval, {48, 20}},
               {Tool::Oval2, {48, 20}}};
  for (const auto& [tool, onTheBand] : tools) {
    Pointer::Click(window->BuNew);
    Pointer::Click(ButtonOf(tool));
    Pointer::Press(window->ImOvr, At(2, 2));
    Pointer::Move(window->ImOvr, At(12, 20));
    Pointer::Move(window->ImOvr, At(9, 6));
    // One silver figure, from the anchor's centre (20, 20) to the last point's (76, 52) with a pen
    // 8 pixels wide: silver only within 4 pixels of that figure's box (the first band, out to
    // (100, 164), was erased), and silver or white at points chosen on and off the figure.
    const Raster& overlay = Overlay();
    for (int y = 0; y < 257; ++y)
      for (int x = 0; x < 257; ++x)
        if (overlay.pixel(x, y) == clSilver) {
          ASSERT_TRUE(x >= 16 && x <= 80 && y >= 16 && y <= 56) << tool << " at " << x << "," << y;
        }
    const bool filled = tool == Tool::Box || tool == Tool::Oval2;
    std::vector<std::pair<QPoint, Colour>> points;
    if (tool == Tool::Line) {
      points = {{{20, 20}, clSilver},
                {{48, 36}, clSilver},
                {{74, 51}, clSilver},
                {{20, 36}, clWhite},
                {{76, 20}, clWhite}};
    } else if (tool == Tool::Rect || tool == Tool::Box) {
      points = {{{20, 20}, clSilver},
                {{76, 52}, clSilver},
                {{20, 36}, clSilver},
                {{48, 20}, clSilver},
                {{48, 36}, filled ? clSilver : clWhite},
                {{30, 30}, filled ? clSilver : clWhite}};
    } else {
      points = {{{20, 36}, clSilver},
                {{76, 36}, clSilver},
                {{48, 20}, clSilver},
                {{48, 52}, clSilver},
                {{20, 20}, clWhite},
                {{76, 52}, clWhite},
                {{48, 36}, filled ? clSilver : clWhite}};
    }
    for (const auto& [at, colour] : points)
      EXPECT_EQ(overlay.pixel(at.x(), at.y()), colour) << tool << " at " << at.x() << "," << at.y();
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixelColor(onTheBand), QColor(0xC0, 0xC0, 0xC0)) << tool;
    EXPECT_EQ(shown.pixelColor(160, 200), QColor(Qt::black)) << tool;   // a grid line
    EXPECT_EQ(shown.pixelColor(161, 201), QColor(Qt::white)) << tool;   // a cell
    EXPECT_EQ(Surface().pixel(CellCentre(2), CellCentre(2)), clWhite);  // nothing painted yet
    Pointer::Release(window->ImOvr, At(9, 6));
    EXPECT_TRUE(OverlayIsWhite()) << tool;
    EXPECT_EQ(Overlay().brush.colour, clWhite) << tool;
    EXPECT_TRUE(GridLinesIntact()) << tool;
    EXPECT_EQ(Shown().pixelColor(16, 60), QColor(Qt::black)) << tool;  // the band is gone
    EXPECT_EQ(Shown().pixelColor(17, 61), QColor(Qt::white)) << tool;
  }
}

TEST_F(Shapes, ACommitPaintsCellInteriorsInThePaintColourAndKeepsTheGridLines) {
  Pointer::Click(window->Shape10);  // red
  Drag(Tool::Box, At(1, 1), At(4, 3));
  EXPECT_EQ(Cell(1, 1), clRed);
  EXPECT_EQ(Cell(4, 3), clRed);
  EXPECT_EQ(Surface().pixel(9, 9), clRed);
  EXPECT_EQ(Surface().pixel(15, 15), clRed);
  EXPECT_TRUE(GridLinesIntact());
  EXPECT_EQ(Surface().brush.colour, clRed);
  ASSERT_NE(window->ImPre->Bitmap(), nullptr);  // the release rebuilt the previews
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(4, 3), clRed);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(5, 3), clWhite);
}

TEST_F(Shapes, AModifierKeyFreezesTheBandAndTheReleaseCommitsTheLastFigure) {
  for (Qt::KeyboardModifier key : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    Pointer::Click(window->BuNew);
    Pointer::Click(window->BuBox);
    Pointer::Press(window->ImOvr, At(1, 1));
    Pointer::Move(window->ImOvr, At(3, 2));
    Pointer::Move(window->ImOvr, At(8, 8), key);
    Pointer::Release(window->ImOvr, At(8, 8), Qt::LeftButton, key);
    EXPECT_EQ(CellPicture(Surface()), Placed(1, 1, {"kkk", "kkk"})) << key;
    EXPECT_TRUE(OverlayIsWhite());
  }
}

TEST_F(Shapes, DragsWithAnotherButtonDrawAndCommitNothing) {
  Drag(Tool::Rect, At(0, 0), At(3, 3));  // a previous operation: the last point is (3, 3)
  const CellRows before = CellPicture(Surface());
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    Pointer::Press(window->ImOvr, At(10, 10), button);
    Pointer::Move(window->ImOvr, At(14, 12));
    EXPECT_TRUE(OverlayIsWhite()) << button;
    Pointer::Release(window->ImOvr, At(14, 12), button);
    EXPECT_EQ(CellPicture(Surface()), before) << button;
    EXPECT_TRUE(OverlayIsWhite()) << button;
  }
}

TEST_F(Shapes, EveryPressOnTheOverlayStoresAStateWhateverTheButton) {
  const Raster blank = Surface();
  Drag(Tool::Rect, At(0, 0), At(3, 3));
  const Raster drawn = Surface();
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
    Pointer::Press(window->ImOvr, At(9, 9), button);
    Pointer::Release(window->ImOvr, At(9, 9), button);
  }
  // Three states of the drawing as it was, then the one before the drag.
  for (TImage* slot : {window->ImUndo1, window->ImUndo2, window->ImUndo3})
    EXPECT_TRUE(SamePixels(*slot->Bitmap(), drawn));
  EXPECT_TRUE(SamePixels(*window->ImUndo4->Bitmap(), blank));
  for (int undo = 0; undo < 3; ++undo) {
    Pointer::Click(window->BuUndo);
    EXPECT_TRUE(SamePixels(Surface(), drawn)) << undo;
  }
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(Surface(), blank));
}

TEST_F(Shapes, APressAndReleaseWithoutAMovePaintsNothingButRebuildsThePreviews) {
  Drag(Tool::Rect, At(0, 0), At(3, 3));
  const CellRows before = CellPicture(Surface());
  window->ImPre->Canvas().setPixel(20, 20, clBlue);  // stale until the release rebuilds it
  Pointer::Press(window->ImOvr, At(10, 10));
  Pointer::Release(window->ImOvr, At(10, 10));
  EXPECT_EQ(CellPicture(Surface()), before);
  EXPECT_TRUE(OverlayIsWhite());
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(20, 20), clWhite);
  EXPECT_EQ(window->State().AnchorX, CellCentre(10));
  EXPECT_EQ(window->State().LastX, CellCentre(3));  // never reset
}

// Inside a left drag the overlay holds the pointer: a right press there stores a state and moves
// the anchor, and its release commits what is silver. Every release leaves the overlay white.
TEST_F(Shapes, AnotherButtonInsideALeftDragCommitsTheBandAndLeavesTheOverlayWhite) {
  Pointer::Click(window->BuRect);
  Pointer::Press(window->ImOvr, At(2, 2));
  Pointer::Move(window->ImOvr, At(5, 4));
  // The hand moves on with the left button held (the band follows), then presses the right one.
  Pointer::Press(window->ImOvr, At(10, 10), Qt::RightButton);
  EXPECT_EQ(window->State().AnchorX, CellCentre(10));
  Pointer::Release(window->ImOvr, At(10, 10), Qt::RightButton);
  // clang-format off
  const CellRows firstBand = {
      "kkkkkkkkk",
      "k.......k",
      "k.......k",
      "k.......k",
      "k.......k",
      "k.......k",
      "k.......k",
      "k.......k",
      "kkkkkkkkk",
  };
  // clang-format on
  EXPECT_EQ(CellPicture(Surface()), Placed(2, 2, firstBand));
  EXPECT_TRUE(OverlayIsWhite());
  // The left drag goes on from the new anchor.
  Pointer::Move(window->ImOvr, At(12, 11));
  Pointer::Release(window->ImOvr, At(12, 11));
  EXPECT_TRUE(OverlayIsWhite());
  CellRows expected = Placed(2, 2, firstBand);
  expected[10].replace(10, 3, "kkk");
  expected[11].replace(10, 3, "kkk");
  EXPECT_EQ(CellPicture(Surface()), expected);
}

// Qt grabs the pointer for whichever button comes first; only a left press may capture.
TEST_F(Shapes, ALeftPressWhileTheRightButtonIsHeldReachesTheControlUnderThePointer) {
  QWidget* client = window->ClientArea();
  const QPoint beside(60, 100);  // between the tool panel and the surface
  ASSERT_EQ(client->childAt(beside), nullptr);
  Pointer::Press(client, beside, Qt::RightButton);
  Pointer::Press(window->Image1, At(3, 4));
  Pointer::Release(window->Image1, At(3, 4));
  Pointer::Release(window->Image1, At(3, 4), Qt::RightButton);
  EXPECT_EQ(Cell(3, 4), clBlack);
  ASSERT_NE(window->ImPre->Bitmap(), nullptr);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(3, 4), clBlack);

  Pointer::Press(window->Image1, At(6, 6), Qt::RightButton);
  Pointer::Click(window->BuNew);
  Pointer::Release(window->BuNew, window->BuNew->rect().center(), Qt::RightButton);
  EXPECT_EQ(CellPicture(Surface()), Placed(0, 0, {"."}));
}

// Choosing the pencil hides the overlay that got the right press. The release then comes over the
// surface, which got no press: it runs nothing there, and the next press on the surface paints as
// usual.
TEST_F(Shapes, ARightReleaseOverTheSurfaceAfterThePencilHidTheOverlayRunsNothing) {
  std::vector<std::string> releases;
  for (TImage* image : {window->Image1, window->ImOvr}) {
    const MouseButtonHandler handler = image->OnMouseUp;
    const std::string name = image == window->Image1 ? "surface" : "overlay";
    image->OnMouseUp = [&releases, handler, name](MouseButton b, ShiftState s, int x, int y) {
      releases.push_back(name + " " + std::to_string(x) + "," + std::to_string(y));
      handler(b, s, x, y);
    };
  }
  Pointer::Click(window->BuRect);
  Pointer::Press(window->ImOvr, At(3, 3), Qt::RightButton);
  Pointer::Click(window->BuDraw);
  ASSERT_FALSE(window->ImPre->HasPicture());
  Pointer::Move(window->Image1, At(5, 5));
  Pointer::Release(window->Image1, At(5, 5), Qt::RightButton);
  EXPECT_EQ(releases, std::vector<std::string>{});
  Pointer::Click(window->Image1, At(5, 5));
  const std::string at = std::to_string(CellCentre(5)) + "," + std::to_string(CellCentre(5));
  EXPECT_EQ(releases, std::vector<std::string>{"surface " + at});
  EXPECT_EQ(Cell(5, 5), clBlack);
  EXPECT_TRUE(window->ImPre->HasPicture());  // the surface's release rebuilt the previews
}

}  // namespace
