// A press whose release never comes: the window is hidden, minimised, unmapped or deactivated in
// the middle of it. A drag ends as cancelled: nothing more is painted or committed, the overlay is
// white again, the previews show the drawing as it stands, the state stored at the press stays in
// the history, and the next press anywhere behaves as on a fresh window. A held button springs
// back and runs nothing, and no held button is left behind to block the keys or drops.
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "codecs/bitmap/bitmap_writer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/tool_buttons.h"
#include "support/window_fixture.h"
#include "support/window_losses.h"

namespace {

class LostRelease : public WindowTest {
 protected:
  void LoseAndRestore(WindowLoss loss) {
    losses.Lose(*window, loss);
    ASSERT_TRUE(losses.Restore(*window));
  }
  WindowLosses losses;
};

TEST_F(LostRelease, TheGestureEndsCancelledForEveryTool) {
  const struct {
    Tool tool;
    bool pencilPaintsWhileDragging;
  } tools[] = {{Tool::Pencil, true}, {Tool::Line, false}, {Tool::Rect, false},
               {Tool::Box, false},   {Tool::Oval, false}, {Tool::Oval2, false}};
  for (const auto& t : tools) {
    for (const WindowLoss loss : WindowLosses::Available()) {
      SCOPED_TRACE(::testing::Message() << t.tool << ", " << NameOf(loss));
      Pointer::Click(window->BuNew);
      Pointer::Click(ToolButtonOf(*window, t.tool));
      QWidget* pad = t.tool == Tool::Pencil ? static_cast<QWidget*>(window->Image1) : window->ImOvr;
      const Raster before = *window->Image1->Bitmap();
      Pointer::Press(pad, At(3, 3));
      Pointer::Move(pad, At(9, 7));
      const Raster during = *window->Image1->Bitmap();
      LoseAndRestore(loss);

      // Nothing committed: the cells are as the drag left them (the pencil's strokes stay).
      EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), during));
      if (!t.pencilPaintsWhileDragging) {
        EXPECT_TRUE(SamePixels(during, before));
      }
      EXPECT_TRUE(OverlayIsWhite());
      // The previews show the cells, and the history holds the state before the press.
      for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx)
          ASSERT_EQ(window->ImPre->Bitmap()->pixel(cx, cy), Cell(cx, cy)) << cx << "," << cy;
      EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), before));

      // The rest of the drag, its button still held, paints nothing and draws no band.
      Pointer::Move(pad, At(12, 12));
      EXPECT_TRUE(OverlayIsWhite());
      Pointer::Release(pad, At(12, 12));
      EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), during));

      // The next press goes where it falls: a swatch takes it, and New clears.
      Pointer::Click(window->Shape10);
      EXPECT_EQ(window->SaLMB->BrushColour(), clRed);
      Pointer::Click(window->BuNew);
      EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Raster(32, 32, clWhite)));
      Pointer::Click(window->Shape1);
    }
  }
}

// The button's face as painted: sunken shows the shadow colour on its top-left edge, raised the
// highlight.
bool DrawnSunken(TSpeedButton* button) {
  return button->grab().toImage().pixelColor(0, 0) != QColor(Qt::white);
}

// A speed button held down while the window goes away comes back raised, and the release of that
// press, when it finally comes over the button, runs nothing.
TEST_F(LostRelease, AHeldButtonSpringsBackAndRunsNothing) {
  Pointer::Press(window->Image1, At(4, 4));
  Pointer::Release(window->Image1, At(4, 4));
  for (TSpeedButton* button : {window->BuNew, window->BuSave, window->BuOpen, window->BuUndo}) {
    for (const WindowLoss loss : WindowLosses::Available()) {
      SCOPED_TRACE(::testing::Message() << button->Caption().toStdString() << ", " << NameOf(loss));
      const QPoint middle = button->rect().center();
      Pointer::Press(button, middle);
      ASSERT_TRUE(button->IsDown());
      ASSERT_TRUE(DrawnSunken(button));
      LoseAndRestore(loss);
      EXPECT_FALSE(button->IsDown());
      EXPECT_FALSE(DrawnSunken(button));
      Pointer::Move(button, middle + QPoint(1, 0));
      EXPECT_FALSE(button->IsDown());
      Pointer::Release(button, middle + QPoint(1, 0));
      EXPECT_EQ(Cell(4, 4), clBlack);
      EXPECT_TRUE(dialogsSeen.empty());
      EXPECT_TRUE(errors.empty());
    }
  }
}

// A right or middle press whose release is lost leaves nothing held: the keys and a drop work at
// once, before the pointer comes back over the window.
TEST_F(LostRelease, NoButtonStaysHeldForTheKeysAndDrops) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, EncodeBitmap24(Raster(32, 32, clLime)));
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    for (const WindowLoss loss : WindowLosses::Available()) {
      SCOPED_TRACE(::testing::Message() << "button " << button << ", " << NameOf(loss));
      Pointer::Press(window->Image1, At(6, 6), button);
      ASSERT_EQ(Cell(6, 6), clBlack);
      LoseAndRestore(loss);
      QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
      EXPECT_EQ(Cell(6, 6), clWhite) << "Ctrl+N was ignored";

      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(bitmap))});
      const QPoint at = window->Image1->mapTo(window.get(), At(3, 3));
      QDragEnterEvent drag(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(window.get(), &drag);
      EXPECT_TRUE(drag.isAccepted()) << "the drag was refused";
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(window.get(), &leave);
      Pointer::Release(window->Image1, At(6, 6), button);
    }
  }
}

}  // namespace
