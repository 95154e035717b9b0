// The pointer lost while the window stays shown and active: the window system reports a held
// button as up on a plain move (its release went elsewhere), or Qt's grab is taken away (a popup
// of another program, a grab of the window system). Each is a loss like a hidden window: the
// gesture ends cancelled (nothing more painted or committed, the overlay white, the press's undo
// state kept), a held button springs back, and no button stays held for the keys.
#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/pointer_router.h"
#include "support/pointer.h"
#include "support/tool_buttons.h"
#include "support/window_fixture.h"

namespace {

class QuietLosses : public WindowTest {
 protected:
  // The ways the pointer goes while `held` (the widget the press went to) keeps its button down.
  struct Loss {
    std::string name;
    std::function<void(QWidget* held, Qt::MouseButton button)> lose;
  };
  std::vector<Loss> Losses() {
    const auto ungrab = [](QObject* object) {
      QEvent ungrab(QEvent::UngrabMouse);
      QCoreApplication::sendEvent(object, &ungrab);
    };
    return {
        {"the button found up on a plain move",
         [](QWidget* held, Qt::MouseButton button) {
           // The window system's move carries no button: the release went to another program.
           Pointer::AtFraction(held, QPointF(held->rect().center()) + QPointF(3.5, 2.5),
                               QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
           QTestPrivate::qtestMouseButtons.setFlag(button, false);
         }},
        {"the grab taken from the window's handle",
         [&, ungrab](QWidget*, Qt::MouseButton) { ungrab(window->windowHandle()); }},
        {"the grab taken from the window",
         [&, ungrab](QWidget*, Qt::MouseButton) { ungrab(window.get()); }},
        {"the grab taken from the held control",
         [ungrab](QWidget* held, Qt::MouseButton) { ungrab(held); }},
    };
  }
};

TEST_F(QuietLosses, TheDragEndsCancelledForEveryTool) {
  const struct {
    Tool tool;
    bool paintsWhileDragging;
  } tools[] = {{Tool::Pencil, true}, {Tool::Line, false}, {Tool::Rect, false},
               {Tool::Box, false},   {Tool::Oval, false}, {Tool::Oval2, false}};
  for (const auto& t : tools) {
    for (const Loss& loss : Losses()) {
      SCOPED_TRACE(::testing::Message() << t.tool << ", " << loss.name);
      Pointer::Click(window->BuNew);
      Pointer::Click(ToolButtonOf(*window, t.tool));
      QWidget* pad = t.tool == Tool::Pencil ? static_cast<QWidget*>(window->Image1) : window->ImOvr;
      const Raster before = *window->Image1->Bitmap();
      Pointer::Press(pad, At(3, 3));
      Pointer::Move(pad, At(9, 7));
      ASSERT_TRUE(PointerButtonsHeld());
      const Raster during = *window->Image1->Bitmap();
      loss.lose(pad, Qt::LeftButton);

      EXPECT_FALSE(PointerButtonsHeld()) << "the left button stays held";
      EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), during));
      if (!t.paintsWhileDragging) {
        EXPECT_TRUE(SamePixels(during, before));
      }
      EXPECT_TRUE(OverlayIsWhite()) << "the rubber band stays";
      EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), before));

      // The pointer goes on without a button: nothing is painted, no band is drawn.
      Pointer::Move(pad, At(14, 12));
      EXPECT_TRUE(OverlayIsWhite());
      EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), during));
      // The next press is a fresh one: a swatch takes it.
      Pointer::Click(window->Shape10);
      EXPECT_EQ(window->SaLMB->BrushColour(), clRed);
      Pointer::Click(window->Shape1);
    }
  }
}

// A command button held with any button comes back raised and runs nothing; the keys work at
// once.
TEST_F(QuietLosses, AHeldButtonSpringsBackAndTheKeysWork) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    for (const Loss& loss : Losses()) {
      SCOPED_TRACE(::testing::Message() << "button " << button << ", " << loss.name);
      Pointer::Click(window->Image1, At(4, 4));
      ASSERT_EQ(Cell(4, 4), clBlack);
      const QPoint middle = window->BuNew->rect().center();
      Pointer::Press(window->BuNew, middle, button);
      ASSERT_TRUE(PointerButtonsHeld());
      loss.lose(window->BuNew, button);
      EXPECT_FALSE(PointerButtonsHeld()) << "the button stays held";
      if (button == Qt::LeftButton) {
        EXPECT_FALSE(window->BuNew->IsDown());
      }
      // The release, should it come after all, runs nothing.
      if (QTestPrivate::qtestMouseButtons.testFlag(button))
        Pointer::Release(window->BuNew, middle, button);
      EXPECT_EQ(Cell(4, 4), clBlack) << "Új ran";
      QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
      EXPECT_EQ(Cell(4, 4), clWhite) << "Ctrl+N was ignored";
      EXPECT_TRUE(errors.empty());
    }
  }
}

}  // namespace
