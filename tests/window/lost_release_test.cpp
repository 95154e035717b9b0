// A drag whose release never comes: the window is hidden or minimised in the middle of it. The
// gesture ends as cancelled: nothing more is painted or committed, the overlay is white again,
// the previews show the drawing as it stands, the state stored at the press stays in the history,
// and the next press anywhere behaves as on a fresh window.
#include <functional>

#include "support/pointer.h"
#include "support/tool_buttons.h"
#include "support/window_fixture.h"

namespace {

using LostRelease = WindowTest;

TEST_F(LostRelease, TheGestureEndsCancelledForEveryTool) {
  const struct {
    Tool tool;
    bool pencilPaintsWhileDragging;
  } tools[] = {{Tool::Pencil, true}, {Tool::Line, false}, {Tool::Rect, false},
               {Tool::Box, false},   {Tool::Oval, false}, {Tool::Oval2, false}};
  const std::function<void(QWidget&)> losses[] = {
      [](QWidget& w) { w.hide(); },
      [](QWidget& w) { w.showMinimized(); },
  };
  for (const auto& t : tools) {
    for (int loss = 0; loss < 2; ++loss) {
      SCOPED_TRACE(::testing::Message() << "tool " << static_cast<int>(t.tool) << ", loss " << loss);
      Pointer::Click(window->BuNew);
      Pointer::Click(ToolButtonOf(*window, t.tool));
      QWidget* pad = t.tool == Tool::Pencil ? static_cast<QWidget*>(window->Image1) : window->ImOvr;
      const Raster before = *window->Image1->Bitmap();
      Pointer::Press(pad, At(3, 3));
      Pointer::Move(pad, At(9, 7));
      const Raster during = *window->Image1->Bitmap();
      losses[loss](*window);
      QCoreApplication::processEvents();
      window->showNormal();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

      // Nothing committed: the cells are as the drag left them (the pencil's strokes stay).
      EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), during));
      if (!t.pencilPaintsWhileDragging) EXPECT_TRUE(SamePixels(during, before));
      EXPECT_TRUE(OverlayIsWhite());
      // The previews show the cells, and the history holds the state before the press.
      for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx)
          ASSERT_EQ(window->ImPre->Bitmap()->pixel(cx, cy), Cell(cx, cy)) << cx << "," << cy;
      EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), before));

      // The next press goes where it falls: a swatch takes it, and New clears.
      Pointer::Click(window->Shape10);
      EXPECT_EQ(window->SaLMB->BrushColour(), clRed);
      Pointer::Click(window->BuNew);
      EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Raster(32, 32, clWhite)));
      Pointer::Click(window->Shape1);
    }
  }
}

}  // namespace
