// Only a press begins a gesture or a click. A button pressed outside the window (on the desktop,
// in another program, or in the Open dialog, which a double click closes on its second press)
// and released over the window runs nothing: no button clicks, the pencil paints no cell, no
// shape tool draws a rubber band or paints one, whatever the last finished gesture was.
#include "codecs/bitmap/bitmap_writer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/tool_buttons.h"
#include "support/window_fixture.h"

namespace {

class StrayButtons : public WindowTest {
 protected:
  // What a stray button could change: the drawing, its history, its previews, the tool, the
  // panel's colour.
  struct State {
    Raster surface, undo, preview;
    Tool tool;
    Colour panel;
    bool operator==(const State& o) const {
      return SamePixels(surface, o.surface) && SamePixels(undo, o.undo) &&
             SamePixels(preview, o.preview) && tool == o.tool && panel == o.panel;
    }
  };
  State Now() const {
    return {*window->Image1->Bitmap(), *window->ImUndo1->Bitmap(), *window->ImPre->Bitmap(),
            window->State().CurrentTool, window->Panel1->Color()};
  }
};

TEST_F(StrayButtons, AReleaseThatNoPressBeganClicksNothing) {
  Pointer::Click(window->Image1, At(4, 4));
  Pointer::Click(window->BuBox);
  Pointer::Click(window->Shape10);  // red: a click on the panel would make it red
  const State before = Now();
  const std::pair<const char*, QWidget*> targets[] = {
      {"Új", window->BuNew},          {"Ment", window->BuSave},         {"Megnyit", window->BuOpen},
      {"Visszavon", window->BuUndo},  {"pencil", window->BuDraw},       {"line", window->BuLine},
      {"rectangle", window->BuRect},  {"ellipse", window->BuOval},      {"disc", window->BuOval2},
      {"paint can", window->BuFill},  {"panel", window->Panel1},        {"preview", window->ImPre},
      {"undo slot", window->ImUndo1}, {"tool picture", window->ImTool},
  };
  for (const auto& [name, target] : targets) {
    SCOPED_TRACE(name);
    const QPoint middle = target->rect().center();
    Pointer::PressElsewhere();
    Pointer::Move(target, middle - QPoint(2, 2));
    Pointer::Move(target, middle);
    if (auto* button = dynamic_cast<TSpeedButton*>(target)) {
      EXPECT_FALSE(button->IsDown());
    }
    Pointer::Release(target, middle);
    EXPECT_TRUE(Now() == before);
    EXPECT_TRUE(dialogsSeen.empty());
    EXPECT_TRUE(errors.empty());
  }
}

// After a finished gesture of each tool and a picture opened over it, a stray drag across the
// grid leaves the opened picture as it was.
TEST_F(StrayButtons, ADragThatNoPressBeganPaintsNothingWithAnyTool) {
  TemporaryFolder folder;
  Raster picture(32, 32, clYellow);
  picture.setPixel(20, 15, clNavy);
  const std::string opened = folder / "picture.bmp";
  WriteBytes(opened, EncodeBitmap24(picture));
  for (const Tool tool :
       {Tool::Pencil, Tool::Line, Tool::Rect, Tool::Box, Tool::Oval, Tool::Oval2, Tool::Fill}) {
    SCOPED_TRACE(::testing::Message() << tool);
    Pointer::Click(ToolButtonOf(*window, tool));
    QWidget* pad = tool == Tool::Pencil ? static_cast<QWidget*>(window->Image1) : window->ImOvr;
    Pointer::Press(pad, At(2, 2));
    Pointer::Move(pad, At(5, 5));
    Pointer::Release(pad, At(5, 5));
    nextAnswer = FileDialogAnswer{QString::fromStdString(opened), 2};
    Pointer::Click(window->BuOpen);
    const State before = Now();
    ASSERT_EQ(Cell(20, 15), clNavy);

    Pointer::PressElsewhere();
    for (const QPoint cell : {QPoint(10, 10), QPoint(20, 15), QPoint(25, 25)}) {
      Pointer::Move(pad, At(cell.x(), cell.y()));
      EXPECT_TRUE(OverlayIsWhite()) << "a rubber band at " << cell.x() << "," << cell.y();
    }
    Pointer::Release(pad, At(25, 25));
    EXPECT_TRUE(Now() == before);
    EXPECT_TRUE(OverlayIsWhite());
    EXPECT_TRUE(errors.empty());
  }
}

}  // namespace
