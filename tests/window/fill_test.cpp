// The paint can, driven by real pointer events on the window: the drawing is painted with the
// pencil, the paint colour picked in the palette, and the fill pressed on the overlay.
#include "support/cells.h"
#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

class PaintCan : public WindowTest {
 protected:
  // Paints every 'k' of `rows` (top-left at cell (0, 0)) black with the pencil.
  void Draw(const CellRows& rows) {
    Pointer::Click(window->BuDraw);
    for (std::size_t cy = 0; cy < rows.size(); ++cy)
      for (std::size_t cx = 0; cx < rows[cy].size(); ++cx)
        if (rows[cy][cx] == 'k') Pointer::Click(window->Image1, At(int(cx), int(cy)));
  }

  void Fill(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Pointer::Click(window->BuFill);
    Pointer::Press(window->ImOvr, at, button);
    Pointer::Release(window->ImOvr, at, button);
  }

  const Raster& Surface() const { return *window->Image1->Bitmap(); }
};

TEST_F(PaintCan, FillsTheCellsOfThePressedColourJoinedThroughSharedSides) {
  // clang-format off
  const struct {
    const char* name;
    CellRows before;
    QPoint pressed;
    CellRows after;
    char outside;  // what every cell beyond the picture shows afterwards
  } cases[] = {
      {"after New every cell takes the colour", {"."}, {5, 5}, {"r"}, 'r'},
      {"a single enclosed cell",
       {"kkk",
        "k.k",
        "kkk"},
       {1, 1},
       {"kkk",
        "krk",
        "kkk"},
       '.'},
      {"the area around an enclosed cell leaves it alone",
       {"kkk",
        "k.k",
        "kkk"},
       {10, 10},
       {"kkk",
        "k.k",
        "kkk"},
       'r'},
      {"the walls themselves",
       {"kkk",
        "k.k",
        "kkk"},
       {2, 1},
       {"rrr",
        "r.r",
        "rrr"},
       '.'},
      {"areas joined through side-sharing cells fill together",
       {"kkkkkkk",
        "k..k..k",
        "k..k..k",
        "k.....k",
        "kkkkkkk"},
       {1, 1},
       {"kkkkkkk",
        "krrkrrk",
        "krrkrrk",
        "krrrrrk",
        "kkkkkkk"},
       '.'},
      {"a full row of another colour keeps areas apart",
       {"kkkkk",
        "k...k",
        "kkkkk",
        "k...k",
        "kkkkk"},
       {2, 1},
       {"kkkkk",
        "krrrk",
        "kkkkk",
        "k...k",
        "kkkkk"},
       '.'},
      {"cells touching only at a corner stay apart",
       {"kkkk",
        "k.kk",
        "kk.k",
        "kkkk"},
       {1, 1},
       {"kkkk",
        "krkk",
        "kk.k",
        "kkkk"},
       '.'},
  };
  // clang-format on
  for (const auto& c : cases) {
    Pointer::Click(window->BuNew);
    Pointer::Click(window->Shape1);  // black for the drawing
    Draw(c.before);
    Pointer::Click(window->Shape10);  // red for the fill
    Fill(At(c.pressed.x(), c.pressed.y()));
    EXPECT_EQ(CellPicture(Surface()), Placed(0, 0, c.after, c.outside)) << c.name;
    EXPECT_EQ(Surface().brush.colour, clRed) << c.name;  // the paint colour is kept
  }
}

TEST_F(PaintCan, AnyButtonFillsAndTheOverlayAndGridAreLeftAsTheyWere) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    Pointer::Click(window->BuNew);
    Pointer::Click(window->Shape1);
    Draw({"kkk", "k.k", "kkk"});
    Fill(At(1, 1), button);
    EXPECT_EQ(CellPicture(Surface()), Placed(0, 0, {"kkk", "kkk", "kkk"})) << button;
    EXPECT_TRUE(OverlayIsWhite()) << button;
    if (const Raster* overlay = window->ImOvr->Bitmap()) {
      EXPECT_EQ(overlay->brush.colour, clWhite);
    }
    for (int i = 0; i < 256; ++i) {  // grid lines through the filled area stay black
      EXPECT_EQ(Surface().pixel(8, i), clBlack);
      EXPECT_EQ(Surface().pixel(i, 16), clBlack);
    }
    ASSERT_NE(window->ImPre->Bitmap(), nullptr);  // the release rebuilt the previews
    EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clBlack);
  }
}

TEST_F(PaintCan, UndoRestoresTheDrawingBeforeTheFill) {
  Draw({"..k", "..k", "kkk"});
  const Raster before = Surface();
  Pointer::Click(window->Shape10);
  Fill(At(0, 0));
  EXPECT_EQ(CellPicture(Surface()), Placed(0, 0, {"rrk", "rrk", "kkk"}));
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(Surface(), before));
}

// The overlay's extra column and row lie beyond the grid: the anchor snaps to 260, outside.
TEST_F(PaintCan, APressOnTheExtraColumnOrRowChangesNothingButStoresAState) {
  Draw({"k"});
  const Raster before = Surface();
  Pointer::Click(window->Shape10);
  const QPoint presses[] = {{256, 100}, {100, 256}, {256, 256}};
  for (QPoint at : presses)
    Fill(at);
  EXPECT_TRUE(SamePixels(Surface(), before));
  for (TImage* slot : {window->ImUndo1, window->ImUndo2, window->ImUndo3})
    EXPECT_TRUE(SamePixels(*slot->Bitmap(), before));
  EXPECT_FALSE(SamePixels(*window->ImUndo4->Bitmap(), before));  // before the pencil press
}

}  // namespace

namespace {

// A press anywhere in a cell fills from that cell's centre: also on the cell's black grid line,
// where the pixel under the pointer itself is not the region's colour.
TEST_F(PaintCan, APressOnAGridLinePixelFillsTheCellsRegion) {
  Pointer::Click(window->Shape10);  // red
  Fill({3 * 8 + 3, 4 * 8});         // the horizontal grid line at the top of cell (3, 4)
  EXPECT_EQ(Cell(3, 4), clRed);
  EXPECT_EQ(Cell(31, 31), clRed);
}

// Filling a region that already has the paint colour changes no cell, yet the press stores its
// undo state; and after another tool is chosen the overlay is all white, not just hidden.
TEST_F(PaintCan, AFillInThePaintColourChangesNothingButStoresTheUndoState) {
  Draw({"k"});
  const Raster before = Surface();
  Fill(At(0, 0));  // black on black
  EXPECT_TRUE(SamePixels(Surface(), before));
  ASSERT_NE(window->ImUndo1->Bitmap(), nullptr);
  EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), before));
  EXPECT_NE(window->ImUndo2->Bitmap(), nullptr);  // the pencil's press before it
  Pointer::Click(window->BuRect);
  EXPECT_TRUE(OverlayIsWhite());
}

}  // namespace
