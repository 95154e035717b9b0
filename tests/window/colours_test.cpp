// The palette, the paint and background colours and the panel colour, through real clicks.
#include <QScrollArea>
#include <QScrollBar>

#include "codecs/icon/icon_writer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"

namespace {

using Colours = WindowTest;

// One complete stroke at a cell, in whatever paint colour and tool are current. The release
// matters as much as the press: the tests read the mask and previews straight after this call.
void PaintCell(TIconDraw& w, int cx, int cy) {
  Pointer::Press(w.Image1, At(cx, cy));
  Pointer::Release(w.Image1, At(cx, cy));
}

// A press (and release) of `button` on the control's centre.
void PressWith(QWidget* control, Qt::MouseButton button) {
  const QPoint centre = control->rect().center();
  Pointer::Press(control, centre, button);
  Pointer::Release(control, centre, button);
}

TEST_F(Colours, EverySwatchSetsItsColourWithAnyButtonAndNothingElse) {
  // Colours are written blue, green, red from the high byte down, so Shape2's 0x000080 has only
  // red set. That is why the grab further down expects QColor(0x80, 0, 0) for it.
  const struct {
    TShape* swatch;
    Colour colour;
  } palette[] = {
      {window->Shape1, 0x000000},  {window->Shape2, 0x000080},  {window->Shape3, 0x008000},
      {window->Shape4, 0x008080},  {window->Shape5, 0x800000},  {window->Shape6, 0x800080},
      {window->Shape7, 0x808000},  {window->Shape8, 0x808080},  {window->Shape9, 0xC0C0C0},
      {window->Shape10, 0x0000FF}, {window->Shape11, 0x00FF00}, {window->Shape12, 0x00FFFF},
      {window->Shape13, 0xFF0000}, {window->Shape14, 0xFF00FF}, {window->Shape15, 0xFFFF00},
      {window->Shape16, 0xFFFFFF},
  };
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  for (int i = 0; i < 16; ++i) {
    // The index modulo 3 rotates the buttons: Shape1 gets left, Shape2 right, Shape3 middle,
    // Shape4 left again. Each button therefore meets at least five swatches.
    PressWith(palette[i].swatch, buttons[i % 3]);
    EXPECT_EQ(window->SaLMB->BrushColour(), palette[i].colour) << "Shape" << i + 1;
    EXPECT_EQ(window->Image1->Bitmap()->brush.colour, palette[i].colour) << "Shape" << i + 1;
  }
  // No undo state, no preview, no change of the drawing or the background.
  EXPECT_FALSE(window->ImUndo1->HasPicture());
  EXPECT_FALSE(window->ImPre->HasPicture());
  EXPECT_EQ(window->State().TransparentColor, clWhite);
  EXPECT_EQ(Cell(0, 0), clWhite);
  // The shown swatch follows.
  EXPECT_EQ(window->SaLMB->grab().toImage().pixelColor(20, 8), QColor(0xFF, 0xFF, 0xFF));
  // The loop ended on white, which looks the same with red and blue swapped. This colour has
  // unequal channels, so a swap would show.
  PressWith(window->Shape2, Qt::RightButton);
  EXPECT_EQ(window->SaLMB->grab().toImage().pixelColor(20, 8), QColor(0x80, 0, 0));
  PaintCell(*window, 7, 7);
  EXPECT_EQ(Cell(7, 7), clMaroon);
}

TEST_F(Colours, TheBackgroundTakesThePaintColourAndChangesOnlyMaskAndIcon) {
  Pointer::Click(window->Shape12);  // yellow
  PaintCell(*window, 1, 1);
  Pointer::Click(window->Shape10);  // red
  PaintCell(*window, 2, 2);
  // The background takes the current paint colour, which is red after the second stroke. Without
  // this second pick of yellow, cell (2, 2) would become the transparent one instead of (1, 1).
  Pointer::Click(window->Shape12);
  const Raster before = *window->Image1->Bitmap();
  // In the mask black is opaque and white is transparent. The yellow cell has to start opaque, or
  // finding it white after the press would prove nothing.
  ASSERT_EQ(window->ImAnd->Bitmap()->pixel(1, 1), clBlack);
  PressWith(window->STransparent, Qt::MiddleButton);
  EXPECT_EQ(window->State().TransparentColor, clYellow);
  EXPECT_EQ(window->STransparent->BrushColour(), clYellow);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), before));  // no cell changed
  // The newest undo slot still holds the drawing from before the red stroke, when cell (2, 2) was
  // white. Had the background press stored a state, the slot would show red there.
  EXPECT_EQ(window->ImUndo1->Bitmap()->pixel(CellCentre(2), CellCentre(2)), clWhite);  // no push
  // Yellow cells are now transparent; white ones opaque.
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(1, 1), clWhite);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(2, 2), clBlack);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(5, 5), clBlack);
  const IconImage& icon = window->ImIcon->IconPicture()->image();
  EXPECT_EQ(icon.mask.pixel(1, 1), clWhite);
  EXPECT_EQ(icon.colour.pixel(5, 5), clWhite);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clYellow);
}

TEST_F(Colours, TheBackgroundIsRebuiltEvenWhenItsColourDoesNotChange) {
  Pointer::Click(window->Shape16);  // white, the background already
  // Picking a colour builds no icon, so the one found after the next press can only come from that
  // press.
  ASSERT_FALSE(window->ImIcon->HasPicture());
  PressWith(window->STransparent, Qt::RightButton);
  EXPECT_EQ(window->State().TransparentColor, clWhite);
  ASSERT_NE(window->ImIcon->IconPicture(), nullptr);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(0, 0), clWhite);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(0, 0), clWhite);
}

TEST_F(Colours, ThePanelTakesThePaintColourFromItsImagesAndItsFreeArea) {
  PaintCell(*window, 0, 0);
  Pointer::Click(window->Panel1, {2, 290});  // black on black
  EXPECT_EQ(window->Panel1->Color(), clBlack);
  Pointer::Click(window->Shape12);
  Pointer::Click(window->ImIcon);
  EXPECT_EQ(window->Panel1->Color(), clYellow);
  // The icon's transparent pixels show the panel; its opaque black cell stays black.
  const QImage icon = window->ImIcon->grab().toImage();
  EXPECT_EQ(icon.pixelColor(10, 10), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(icon.pixelColor(0, 0), QColor(0, 0, 0));
  // Every preview and, scrolled into view, every image store does the same.
  QScrollBar* bar = window->Scroller()->horizontalScrollBar();
  bar->setValue(bar->maximum());
  // The three arrays run in parallel and must keep the same order: index 3 picks Shape15
  // (0xFFFF00), clicks ImTrans and expects clAqua. No colour repeats, and the panel starts yellow,
  // so a click that had no effect would leave the previous colour and fail.
  const Colour colours[] = {clRed,    clLime, clBlue, clAqua,  clFuchsia, clTeal,   clOlive,
                            clPurple, clGray, clNavy, clGreen, clMaroon,  clSilver, clWhite};
  TImage* images[] = {window->ImPre,   window->ImAnd,   window->ImLoad,  window->ImTrans,
                      window->ImOr,    window->ImUndo1, window->ImUndo2, window->ImUndo3,
                      window->ImUndo4, window->ImUndo5, window->ImUndo6, window->ImUndo7,
                      window->ImUndo8, window->ImIcon};
  TShape* swatches[] = {window->Shape10, window->Shape11, window->Shape13, window->Shape15,
                        window->Shape14, window->Shape7,  window->Shape4,  window->Shape6,
                        window->Shape8,  window->Shape5,  window->Shape3,  window->Shape2,
                        window->Shape9,  window->Shape16};
  for (int i = 0; i < 14; ++i) {
    bar->setValue(0);
    Pointer::Click(swatches[i]);
    // Indexes 0, 1 and 13 (ImPre, ImAnd, ImIcon) are clicked with the bar at its start, the others
    // with it at its end, so that the image is in view when the click comes.
    bar->setValue(i < 13 && i >= 2 ? bar->maximum() : 0);
    Pointer::Click(images[i]);
    EXPECT_EQ(window->Panel1->Color(), colours[i]) << "image " << i;
  }
}

TEST_F(Colours, PressesOnTheSwatchItselfTheCaptionsAndTheThumbnailDoNothing) {
  // Yellow differs from the white background, so a press that wrongly passed the paint colour on
  // to it would be noticed.
  Pointer::Click(window->Shape12);
  PaintCell(*window, 0, 0);
  // Read from the window instead of written as a constant, so the test doesn't depend on the
  // panel's default colour.
  const Colour panel = window->Panel1->Color();
  for (QWidget* control : std::initializer_list<QWidget*>{
           window->SaLMB, window->Label1, window->Label2, window->Label4, window->Label5,
           window->Label6, window->Label7, window->ImUndoTo}) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
      PressWith(control, button);
  }
  EXPECT_EQ(window->Panel1->Color(), panel);
  EXPECT_EQ(window->SaLMB->BrushColour(), clYellow);
  EXPECT_EQ(window->State().TransparentColor, clWhite);
}

TEST_F(Colours, TheNextStrokeAfterNewPaintsInTheShownColour) {
  Pointer::Click(window->Shape3);
  PaintCell(*window, 0, 0);
  Pointer::Click(window->BuNew);
  // No swatch is clicked after New, so green here and in the next stroke can only be the pick made
  // before it.
  EXPECT_EQ(window->Image1->Bitmap()->brush.colour, clGreen);
  PaintCell(*window, 9, 9);
  EXPECT_EQ(Cell(9, 9), clGreen);
}

// A saved file holds exactly the picked colours and the mask of the picked background.
TEST_F(Colours, ASavedIconHoldsThePickedColoursAndBackground) {
  // The cells reach the edges of the file's layout: (0, 0) is a high nibble in the last stored
  // row, (5, 31) a low nibble in the first, and the two lime cells use the lowest bit of a mask
  // byte. White on white at (10, 10) must come out like an untouched cell.
  const struct {
    TShape* swatch;
    QPoint cell;
  } strokes[] = {{window->Shape10, {0, 0}},
                 {window->Shape13, {5, 31}},
                 {window->Shape11, {31, 0}},
                 {window->Shape11, {31, 31}},
                 {window->Shape16, {10, 10}}};
  for (const auto& s : strokes) {
    Pointer::Click(s.swatch);
    PaintCell(*window, s.cell.x(), s.cell.y());
  }
  // The last stroke left white as the paint colour, so lime has to be picked again before the
  // background takes it.
  Pointer::Click(window->Shape11);  // lime becomes the background
  Pointer::Click(window->STransparent);
  TemporaryFolder folder;
  // The answer must be in place before the save button is clicked, because the dialog is answered
  // during that click.
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "picked.ico"), 1};
  Pointer::Click(window->BuSave);
  ASSERT_TRUE(errors.empty());
  const std::vector<std::uint8_t> file = ReadBytes(folder / "picked.ico");
  // 62 bytes of headers, 16 table entries of 4 bytes, 32 rows of 16 bytes and 32 mask rows of 4
  // bytes: 62 + 64 + 512 + 128 = 766. The lambdas below index without checks and rely on this
  // size.
  ASSERT_EQ(file.size(), 766u);
  // The colour table at 62 (blue, green, red, 0), the 4-bit rows at 126 and the mask rows at
  // 638, both bottom row first.
  auto tableColour = [&](int index) {
    const std::uint8_t* entry = &file[62 + 4 * index];
    return RGBColour(entry[2], entry[1], entry[0]);
  };
  auto colourAt = [&](int x, int y) {
    // Two pixels share a byte, the even x in the high nibble. Cell (5, 31) is in the first stored
    // row: 126 + 0 + 2 = byte 128, low nibble.
    const std::uint8_t byte = file[126 + (31 - y) * 16 + x / 2];
    return tableColour(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
  };
  auto transparentAt = [&](int x, int y) {
    // Eight pixels share a byte, leftmost in the highest bit. Cell (31, 0) gives 638 + 124 + 3 =
    // 765, the last byte of the file, with a shift of 0.
    return (file[638 + (31 - y) * 4 + x / 8] >> (7 - x % 8) & 1) == 1;
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool lime = (x == 31 && (y == 0 || y == 31));
      EXPECT_EQ(transparentAt(x, y), lime) << x << "," << y;
      Colour expected = clWhite;
      if (x == 0 && y == 0) expected = clRed;
      if (x == 5 && y == 31) expected = clBlue;
      if (lime) expected = clBlack;  // transparent pixels are black in the colour image
      EXPECT_EQ(colourAt(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
