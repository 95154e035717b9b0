// The main window as it starts: its controls, their places, looks and hints, the scrolling and
// the starting state.
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "support/pointer.h"
#include "support/window_fixture.h"
#include "window/glyphs.h"

namespace {

// One expected control of the main window. The rows of kLayout are checked against the live window
// in ControlsStandWhereTheLayoutPutsThemWithTheirHints, and their sequence is an expectation too:
// a row must name a control created after the one in the row before it when both have the same
// parent. Moving a row therefore changes what is tested, not just how the table reads.
struct Placement {
  const char* name;
  // Looked up through a function because the table is built before any test has a window; each
  // test passes in its own.
  std::function<QWidget*(TIconDraw&)> control;
  enum Parent { Window, Tools, Previews } parent;
  // In the parent's coordinates, so ImTool's x of 10 counts from Panel2's left edge, not the
  // window's. A width of -1, as for Label1, means that only the top-left corner is compared.
  QRect geometry;
  QString hint;
};

// Fills the first two fields of a row from one token, so the name in a failure message cannot
// drift from the control that was looked up.
#define CONTROL(name) #name, [](TIconDraw & w) -> QWidget* { return w.name; }

// Every control of the window, in creation order.
const std::vector<Placement> kLayout = {
    {CONTROL(ShPalet), Placement::Window, {199, 311, 131, 35}, ""},
    {CONTROL(Image1), Placement::Window, {72, 48, 256, 256}, ""},
    {CONTROL(Shape1), Placement::Window, {312, 328, 17, 17}, ""},
    {CONTROL(Shape2), Placement::Window, {296, 328, 17, 17}, ""},
    {CONTROL(Shape3), Placement::Window, {280, 328, 17, 17}, ""},
    {CONTROL(Shape4), Placement::Window, {264, 328, 17, 17}, ""},
    {CONTROL(Shape5), Placement::Window, {248, 328, 17, 17}, ""},
    {CONTROL(Shape6), Placement::Window, {232, 328, 17, 17}, ""},
    {CONTROL(Shape7), Placement::Window, {216, 328, 17, 17}, ""},
    {CONTROL(Shape8), Placement::Window, {200, 328, 17, 17}, ""},
    {CONTROL(Shape9), Placement::Window, {312, 312, 17, 17}, ""},
    {CONTROL(Shape10), Placement::Window, {296, 312, 17, 17}, ""},
    {CONTROL(Shape11), Placement::Window, {280, 312, 17, 17}, ""},
    {CONTROL(Shape12), Placement::Window, {264, 312, 17, 17}, ""},
    {CONTROL(Shape13), Placement::Window, {248, 312, 17, 17}, ""},
    {CONTROL(Shape14), Placement::Window, {232, 312, 17, 17}, ""},
    {CONTROL(Shape15), Placement::Window, {216, 312, 17, 17}, ""},
    {CONTROL(Shape16), Placement::Window, {200, 312, 17, 17}, ""},
    {CONTROL(SaLMB),
     Placement::Window,
     {72, 328, 57, 17},
     "Festőszin. Kattintson ide a változtatáshoz"},
    {CONTROL(ImOvr), Placement::Window, {72, 48, 257, 257}, ""},
    {CONTROL(BuSave), Placement::Window, {16, 8, 81, 33}, "Ikon mentése"},
    {CONTROL(STransparent),
     Placement::Window,
     {136, 328, 57, 17},
     "Háttérszin. Kattintson ide a változtatáshoz"},
    {CONTROL(BuOpen), Placement::Window, {112, 8, 81, 33}, "Ikon megnyitása"},
    {CONTROL(ImLoad), Placement::Window, {441, 97, 32, 32}, ""},
    {CONTROL(ImTrans), Placement::Window, {481, 97, 32, 32}, ""},
    {CONTROL(Label1), Placement::Window, {72, 312, -1, -1}, ""},
    {CONTROL(Label2), Placement::Window, {136, 312, -1, -1}, ""},
    {CONTROL(ImOr), Placement::Window, {441, 153, 32, 32}, "'X' Maszk"},
    {CONTROL(BuUndo), Placement::Window, {208, 8, 82, 33}, "Utolsó művelet visszavonása"},
    {CONTROL(ImUndo1), Placement::Window, {441, 216, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo2), Placement::Window, {481, 216, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo3), Placement::Window, {518, 216, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo4), Placement::Window, {561, 216, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo5), Placement::Window, {441, 256, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo6), Placement::Window, {481, 256, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo7), Placement::Window, {521, 256, 32, 33}, "Rajz képe"},
    {CONTROL(ImUndo8), Placement::Window, {561, 256, 32, 33}, "Rajz képe"},
    {CONTROL(BuNew), Placement::Window, {304, 8, 81, 33}, "Jelenlegi ikon törlése"},
    {CONTROL(Panel2), Placement::Window, {8, 48, 49, 297}, ""},
    {CONTROL(ImTool),
     Placement::Tools,
     {10, 24, 33, 33},
     "Kattintson a kiválasztott eszköz gombjára"},
    {CONTROL(Label3), Placement::Tools, {7, 8, 33, 13}, ""},
    {CONTROL(BuDraw), Placement::Tools, {8, 64, 33, 33}, "Rajzceruza"},
    {CONTROL(BuLine), Placement::Tools, {8, 96, 33, 33}, "Egyenes vonal"},
    {CONTROL(BuRect), Placement::Tools, {8, 128, 33, 33}, "Üres téglalap"},
    {CONTROL(BuBox), Placement::Tools, {8, 160, 33, 33}, "Kitöltött téglalap"},
    {CONTROL(BuOval), Placement::Tools, {8, 192, 33, 33}, "Üres ellipszis"},
    {CONTROL(BuOval2), Placement::Tools, {8, 224, 33, 33}, "Kitöltött ellipszis"},
    {CONTROL(BuFill), Placement::Tools, {8, 256, 33, 33}, "Kiöntő kanna"},
    {CONTROL(StM1), Placement::Window, {8, 352, 385, 17}, ""},
    {CONTROL(Panel1), Placement::Window, {344, 48, 49, 297}, ""},
    {CONTROL(ImPre), Placement::Previews, {9, 33, 32, 32}, "Rajz képe"},
    {CONTROL(ImAnd), Placement::Previews, {9, 105, 32, 32}, "Maszk"},
    {CONTROL(ImIcon), Placement::Previews, {9, 169, 32, 32}, "Ikon képe"},
    {CONTROL(Label4), Placement::Previews, {0, 16, 49, 17}, ""},
    {CONTROL(Label5), Placement::Previews, {0, 88, 49, 17}, ""},
    {CONTROL(Label6), Placement::Previews, {0, 152, 49, 17}, ""},
    {CONTROL(Label7), Placement::Previews, {0, 224, 49, 17}, ""},
    {CONTROL(ImUndoTo), Placement::Previews, {8, 240, 33, 33}, ""},
};

using MainWindow = WindowTest;

// Walks kLayout once, comparing each control with its row and with the control of the row before.
// The expectations do not stop the loop, so one run reports every misplaced control.
TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThemWithTheirHints) {
  QWidget* previous = nullptr;
  for (const Placement& p : kLayout) {
    // The expectations print only values; this adds the control's name to any failure in this pass
    // of the loop.
    SCOPED_TRACE(p.name);
    QWidget* control = p.control(*window);
    QWidget* parent = p.parent == Placement::Tools      ? static_cast<QWidget*>(window->Panel2)
                      : p.parent == Placement::Previews ? static_cast<QWidget*>(window->Panel1)
                                                        : window->ClientArea();
    EXPECT_EQ(control->parentWidget(), parent);
    if (p.geometry.width() < 0) {
      EXPECT_EQ(control->pos(), p.geometry.topLeft());  // size follows the text
    } else {
      EXPECT_EQ(control->geometry(), p.geometry);
    }
    EXPECT_EQ(control->toolTip(), p.hint);
    EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
    // Creation order: each control lies above the ones created before it in the same parent.
    if (previous && previous->parentWidget() == parent) {
      // Qt keeps children in stacking order, the topmost last. The order matters because
      // neighbouring swatches share a column: Shape10 covers x 296 to 312 and Shape11 280 to 296,
      // so column 296 belongs to Shape11, the later one. Where the parent changes between rows, as
      // from Panel2 to ImTool or from BuFill to StM1, there is no common list to compare in and
      // the check is skipped.
      const QObjectList& siblings = parent->children();
      EXPECT_LT(siblings.indexOf(previous), siblings.indexOf(control));
    }
    previous = control;
  }
  // isHidden asks whether the overlay itself was hidden, whatever the state of its parents. It
  // lies above Image1 from the same corner and is one pixel larger each way, so while shown it
  // would cover the whole surface.
  EXPECT_TRUE(window->ImOvr->isHidden());
}

TEST_F(MainWindow, WindowIsFixedNavyAndCannotBeMaximised) {
  EXPECT_EQ(window->windowTitle(), "Vexal'Ikon-szerkesztője");
  EXPECT_EQ(window->size(), QSize(403, 370));
  // Equal limits are what keep the user from resizing the window; the size alone would not show
  // that.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window->ClientArea()->palette().color(QPalette::Window), QColor(0, 0, 0x80));
  EXPECT_FALSE(window->windowIcon().isNull());
  // pointSize gives -1 for a font sized in pixels, so this also requires the size to be set in
  // points.
  EXPECT_EQ(window->font().pointSize(), 8);
}

TEST_F(MainWindow, BothScrollBarsShowAndTheRangeReachesTheImageStores) {
  // The extent follows from the outermost controls: ImUndo8 starts at x 561 and is 32 wide, giving
  // 593; StM1 starts at y 352 and is 17 high, giving 369.
  EXPECT_EQ(window->ClientArea()->size(), QSize(593, 369));
  EXPECT_TRUE(window->Scroller()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(window->Scroller()->verticalScrollBar()->isVisible());
  // Scrolled fully right, the last image stores come into view at their own size.
  QScrollBar* bar = window->Scroller()->horizontalScrollBar();
  // The maximum is the content's width less the viewport's, so the content's last column, 592,
  // comes to the viewport's right edge. That is also the last column of ImUndo8.
  bar->setValue(bar->maximum());
  const QRect viewport = window->Scroller()->viewport()->rect();
  // mapTo takes the scrolled position of the content into account, so it must be called after
  // setValue.
  const QRect store(window->ImUndo8->mapTo(window->Scroller()->viewport(), QPoint(0, 0)),
                    window->ImUndo8->size());
  // Holds only if the whole store is inside, which also requires its rows 256 to 288 to be in view
  // with the vertical bar left where it started.
  EXPECT_TRUE(viewport.contains(store)) << store.x() << " " << viewport.width();
}

TEST_F(MainWindow, TextsAndLooksFollowTheLayout) {
  EXPECT_EQ(window->BuSave->Caption(), "Ment");
  EXPECT_EQ(window->BuOpen->Caption(), "Megnyit");
  EXPECT_EQ(window->BuUndo->Caption(), "Visszavon");
  EXPECT_EQ(window->BuNew->Caption(), "Új");
  EXPECT_TRUE(window->BuSave->font().bold());
  EXPECT_EQ(window->Label1->Caption(), "Festőszin");
  EXPECT_EQ(window->Label2->Caption(), "Háttérszin");
  EXPECT_EQ(window->Label3->Caption(), "Eszköz");
  EXPECT_EQ(window->Label4->Caption(), "BMP");
  EXPECT_EQ(window->Label5->Caption(), "Maszk");
  EXPECT_EQ(window->Label6->Caption(), "Ikon");
  EXPECT_EQ(window->Label7->Caption(), "Előző");
  EXPECT_TRUE(window->StM1->Caption().startsWith("Vexal 1.0-ás Ikon-szerkesztője - "));
  // The text after the fixed beginning is left open; it only has to exist.
  EXPECT_GT(window->StM1->Caption().size(), QString("Vexal 1.0-ás Ikon-szerkesztője - ").size());
  EXPECT_EQ(window->StM1->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0xFF));
  EXPECT_TRUE(window->StM1->font().bold());
  EXPECT_EQ(window->Panel1->Color(), clBlack);
  EXPECT_EQ(window->Panel2->Color(), clBlack);
  const std::vector<std::pair<TShape*, Colour>> swatches = {
      {window->Shape1, clBlack}, {window->Shape2, clMaroon},   {window->Shape3, clGreen},
      {window->Shape4, clOlive}, {window->Shape5, clNavy},     {window->Shape6, clPurple},
      {window->Shape7, clTeal},  {window->Shape8, clGray},     {window->Shape9, clSilver},
      {window->Shape10, clRed},  {window->Shape11, clLime},    {window->Shape12, clYellow},
      {window->Shape13, clBlue}, {window->Shape14, clFuchsia}, {window->Shape15, clAqua},
      {window->Shape16, clWhite}};
  for (auto [shape, colour] : swatches)
    EXPECT_EQ(shape->BrushColour(), colour);
  EXPECT_EQ(window->ShPalet->PenColour(), clWhite);
  EXPECT_EQ(window->SaLMB->PenColour(), clWhite);
  // The glyphs by what they show: Save's sheet of two 16 × 16 pictures on olive, a red arrow in
  // the first and none in the greyed second; the paint can on white, with its red paint.
  const Raster& save = window->BuSave->Glyph();
  // Asserted, not expected, because the pixel reads below rely on these dimensions.
  ASSERT_EQ(save.width(), 32);
  ASSERT_EQ(save.height(), 16);
  EXPECT_EQ(save.pixel(0, 15), clOlive);
  // Looks for an exact colour over the full height in columns left up to, but not including,
  // right. The calls with 0, 16 and 16, 32 thus split the sheet into its two pictures without
  // sharing a column.
  const auto holds = [](const Raster& r, int left, int right, Colour colour) {
    for (int y = 0; y < r.height(); ++y)
      for (int x = left; x < right; ++x)
        if (r.pixel(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(holds(save, 0, 16, clRed));
  EXPECT_FALSE(holds(save, 16, 32, clRed));
  const Raster& fill = window->BuFill->Glyph();
  ASSERT_EQ(fill.width(), 28);
  EXPECT_EQ(fill.pixel(0, 27), clWhite);
  EXPECT_EQ(fill.pixel(6, 12), clRed);
  EXPECT_EQ(window->SaveDialog1->Filter, "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*");
  EXPECT_EQ(window->SaveDialog1->DefaultExt, "ico");
  EXPECT_TRUE(window->SaveDialog1->OverwritePrompt());
  EXPECT_EQ(window->OpenDialog1->Filter,
            "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  EXPECT_EQ(window->OpenDialog1->DefaultExt, "");
  EXPECT_FALSE(window->OpenDialog1->OverwritePrompt());
}

// Checks the state before any input. The paint colour is held both by the swatch and by the
// surface's brush, so both are checked.
TEST_F(MainWindow, StartsWithGridPencilBlackPaintAndEmptyPreviews) {
  const EditorState& state = window->State();
  EXPECT_EQ(state.CurrentTool, Tool::Pencil);
  EXPECT_EQ(state.TransparentColor, clWhite);
  EXPECT_EQ(window->SaLMB->BrushColour(), clBlack);
  EXPECT_EQ(window->STransparent->BrushColour(), clWhite);
  EXPECT_EQ(window->Image1->Bitmap()->brush.colour, clBlack);
  // Must stop the test on null, since the next lines read through the pointer.
  ASSERT_NE(window->ImTool->Bitmap(), nullptr);
  EXPECT_EQ(window->ImTool->Bitmap()->pixel(19, 20), clBlue);  // the pencil's squiggle
  EXPECT_EQ(window->ImTool->Bitmap()->width(), 28);
  // These images have no bitmap at all yet, which differs from a blank one: ImPre, for example,
  // gets its picture when a stroke is released or New is clicked. The x printed on failure tells
  // which image it was.
  for (TImage* empty : {window->ImPre, window->ImAnd, window->ImIcon, window->ImUndoTo,
                        window->ImOr, window->ImTrans, window->ImLoad})
    EXPECT_FALSE(empty->HasPicture()) << empty->geometry().x();
  // Cells are numbered from 1, row by row: cell (cx, cy) has index 32 * cy + cx + 1, so 33 is the
  // first cell of the second row and 1024 is (31, 31). The rectangle holds the white interior: for
  // cell (0, 0) it starts at 1, after the line at 0, and its far edge 8 is the next grid line.
  EXPECT_EQ(state.CellRects[1], (TRect{1, 1, 8, 8}));
  EXPECT_EQ(state.CellRects[1024], (TRect{249, 249, 256, 256}));
  EXPECT_EQ(state.CellRects[33], (TRect{1, 9, 8, 16}));
  // Unlike CellRects, this takes in the line to the left and the line below but not the line
  // above: x starts at 0 and y ends at 9, past the line at 8. In the last row the bottom edge is
  // 257, one beyond the surface's 256 rows, as there is no line below to cover.
  EXPECT_EQ(state.FillRects[1], (TRect{0, 1, 8, 9}));
  EXPECT_EQ(state.FillRects[1024], (TRect{248, 249, 256, 257}));
}

// Only the commands' standard keys act (see keys_test.cpp); every other key does nothing, not even
// scrolling.
TEST_F(MainWindow, KeysOtherThanTheCommandsDoNothing) {
  // A copy, because a reference would compare the surface with itself at the end.
  const Raster before = *window->Image1->Bitmap();
  // The command letters without Ctrl, which must not be enough to run New, Save, Open, Undo or
  // quit.
  for (int key : {Qt::Key_N, Qt::Key_S, Qt::Key_O, Qt::Key_Z, Qt::Key_Q})
    QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), Qt::NoModifier);
  // The scrolling keys here all move right or down: the bars start at 0, so a move left or up
  // could not be noticed.
  for (int key : {Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Right,
                  Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Tab}) {
    for (Qt::KeyboardModifiers keys : {Qt::NoModifier, Qt::ControlModifier}) {
      QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), keys);
    }
  }
  EXPECT_TRUE(SamePixels(before, *window->Image1->Bitmap()));
  // A Save or Open that ran would have asked for a file and left an entry here.
  EXPECT_TRUE(dialogsSeen.empty());
  // New on an untouched grid leaves the same pixels, so the comparison above would miss it; it
  // would, however, have built the previews.
  EXPECT_FALSE(window->ImPre->HasPicture());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Scroller()->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(window->Scroller()->verticalScrollBar()->value(), 0);
}

}  // namespace
