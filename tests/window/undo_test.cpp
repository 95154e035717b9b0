// The undo history through real clicks: the eight history, Undo and the thumbnail under "Előző".
#include <QApplication>
#include <algorithm>
#include <map>
#include <string>

#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

using UndoHistory = WindowTest;

// One step of a sequence and what must hold after it. States are named by one character the
// first time they appear (the surface is recorded then) and compared with that record later.
struct Step {
  char action;          // 'P' a pencil press and release on `cell`, 'U' Undo, 'N' New,
                        // 'R' Redo (its standard key)
  QPoint cell;          // for 'P'
  char surface;         // the state the surface shows afterwards
  const char* history;  // ImUndo1 … ImUndo8: a state's name, or '-' for an empty slot
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* os) {
  *os << sequence.name;
}

// State '0' is the blank grid; each press paints a cell of its own, so states differ.
const Sequence kSequences[] = {
    {"UndoBeforeAnyPress", {{'U', {}, '0', "--------"}}},
    {"OnePressThenTwoUndos",
     {{'P', {1, 1}, '1', "0-------"}, {'U', {}, '0', "0-------"}, {'U', {}, '0', "0-------"}}},
    {"TenPressesThenNineUndos",
     {{'P', {1, 0}, '1', "0-------"},
      {'P', {2, 0}, '2', "10------"},
      {'P', {3, 0}, '3', "210-----"},
      {'P', {4, 0}, '4', "3210----"},
      {'P', {5, 0}, '5', "43210---"},
      {'P', {6, 0}, '6', "543210--"},
      {'P', {7, 0}, '7', "6543210-"},
      {'P', {8, 0}, '8', "76543210"},
      {'P', {9, 0}, '9', "87654321"},
      {'P', {10, 0}, 'A', "98765432"},
      {'U', {}, '9', "87654322"},
      {'U', {}, '8', "76543222"},
      {'U', {}, '7', "65432222"},
      {'U', {}, '6', "54322222"},
      {'U', {}, '5', "43222222"},
      {'U', {}, '4', "32222222"},
      {'U', {}, '3', "22222222"},
      {'U', {}, '2', "22222222"},    // the state before the third press …
      {'U', {}, '2', "22222222"}}},  // … and again
    {"ThreeStatesOneUndoOnePressFourUndos",
     {{'P', {1, 0}, '1', "0-------"},
      {'P', {2, 0}, '2', "10------"},
      {'P', {3, 0}, '3', "210-----"},
      {'U', {}, '2', "100-----"},
      {'P', {4, 4}, '4', "2100----"},
      {'U', {}, '2', "1000----"},
      {'U', {}, '1', "0000----"},
      {'U', {}, '0', "0000----"},
      {'U', {}, '0', "0000----"}}},  // the oldest state took two history
    {"NewThenUndo",
     {{'P', {5, 5}, '1', "0-------"}, {'N', {}, '0', "10------"}, {'U', {}, '1', "00------"}}},
    {"APressThatChangesNothingStillTakesASlot",
     {{'P', {2, 2}, '1', "0-------"},
      {'P', {2, 2}, '1', "10------"},
      {'U', {}, '1', "00------"},
      {'U', {}, '0', "00------"}}},
    // Redo steps forward through what Undo stepped back from, the history as it was before that
    // Undo; an Undo past the oldest state left nothing to step through.
    {"RedoStepsForwardAsFarAsUndoWentBack",
     {{'P', {1, 1}, '1', "0-------"},
      {'P', {2, 2}, '2', "10------"},
      {'U', {}, '1', "00------"},
      {'R', {}, '2', "10------"},
      {'R', {}, '2', "10------"},
      {'U', {}, '1', "00------"},
      {'U', {}, '0', "00------"},
      {'U', {}, '0', "00------"},
      {'R', {}, '1', "00------"},
      {'R', {}, '2', "10------"},
      {'R', {}, '2', "10------"}}},
    {"RedoThenUndoGoesBackAgain",
     {{'P', {1, 1}, '1', "0-------"},
      {'P', {2, 2}, '2', "10------"},
      {'P', {3, 3}, '3', "210-----"},
      {'U', {}, '2', "100-----"},
      {'U', {}, '1', "000-----"},
      {'R', {}, '2', "100-----"},
      {'U', {}, '1', "000-----"},
      {'R', {}, '2', "100-----"},
      {'R', {}, '3', "210-----"}}},
    {"APressClearsTheRedoSteps",
     {{'P', {1, 1}, '1', "0-------"},
      {'P', {2, 2}, '2', "10------"},
      {'U', {}, '1', "00------"},
      {'P', {4, 4}, '4', "100-----"},
      {'R', {}, '4', "100-----"}}},
    {"NewClearsTheRedoSteps",
     {{'P', {1, 1}, '1', "0-------"},
      {'U', {}, '0', "0-------"},
      {'N', {}, '0', "00------"},
      {'R', {}, '0', "00------"}}},
    {"RedoPastTheEighthSlot",
     {{'P', {1, 0}, '1', "0-------"}, {'P', {2, 0}, '2', "10------"},
      {'P', {3, 0}, '3', "210-----"}, {'P', {4, 0}, '4', "3210----"},
      {'P', {5, 0}, '5', "43210---"}, {'P', {6, 0}, '6', "543210--"},
      {'P', {7, 0}, '7', "6543210-"}, {'P', {8, 0}, '8', "76543210"},
      {'P', {9, 0}, '9', "87654321"}, {'P', {10, 0}, 'A', "98765432"},
      {'U', {}, '9', "87654322"},     {'U', {}, '8', "76543222"},
      {'U', {}, '7', "65432222"},     {'U', {}, '6', "54322222"},
      {'U', {}, '5', "43222222"},     {'U', {}, '4', "32222222"},
      {'U', {}, '3', "22222222"},     {'U', {}, '2', "22222222"},
      {'U', {}, '2', "22222222"},  // the oldest again: nothing to step forward through
      {'R', {}, '3', "22222222"},     {'R', {}, '4', "32222222"},
      {'R', {}, '5', "43222222"},     {'R', {}, '6', "54322222"},
      {'R', {}, '7', "65432222"},     {'R', {}, '8', "76543222"},
      {'R', {}, '9', "87654322"},     {'R', {}, 'A', "98765432"},
      {'R', {}, 'A', "98765432"},     {'U', {}, '9', "87654322"}}},
};

class UndoSequence : public WindowTest, public ::testing::WithParamInterface<Sequence> {
 protected:
  // Records a state on its first appearance, and compares with the record afterwards.
  void ExpectState(char name, const Raster& actual, const std::string& where) {
    auto [it, first] = states.try_emplace(name, actual);
    if (first) {
      for (const auto& [other, raster] : states) {
        if (other != name) {
          EXPECT_FALSE(SamePixels(raster, actual)) << where << ": " << name;
        }
      }
    } else {
      EXPECT_TRUE(SamePixels(it->second, actual)) << where << ": expected state " << name;
    }
  }

  void ExpectThumbnailOf(const Raster* newest, const std::string& where) {
    const Raster* thumb = window->ImUndoTo->Bitmap();
    ASSERT_NE(thumb, nullptr) << where;
    ASSERT_EQ(thumb->width(), 33);
    ASSERT_EQ(thumb->height(), 33);
    for (int j = 0; j < 33; ++j) {
      for (int i = 0; i < 33; ++i) {
        const Colour expected =
            (newest && i < 32 && j < 32) ? newest->pixel(CellCentre(i), CellCentre(j)) : clBlack;
        ASSERT_EQ(thumb->pixel(i, j), expected) << where << " at " << i << "," << j;
      }
    }
  }

  void ExpectPreviewsOfTheSurface(const std::string& where) {
    const Raster* preview = window->ImPre->Bitmap();
    const Raster* mask = window->ImAnd->Bitmap();
    ASSERT_TRUE(preview && mask) << where;
    for (int cy = 0; cy < 32; ++cy) {
      for (int cx = 0; cx < 32; ++cx) {
        ASSERT_EQ(preview->pixel(cx, cy), Cell(cx, cy)) << where;
        ASSERT_EQ(mask->pixel(cx, cy), Cell(cx, cy) == clWhite ? clWhite : clBlack) << where;
      }
    }
  }

  std::map<char, Raster> states;
};

TEST_P(UndoSequence, RestoresShiftsAndShows) {
  QApplication::setActiveWindow(window.get());  // for the keys of Redo
  states.emplace('0', *window->Image1->Bitmap());
  const std::vector<Step>& steps = GetParam().steps;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const Step& step = steps[n];
    const std::string where = "step " + std::to_string(n + 1) + " (" + step.action + ")";
    switch (step.action) {
      case 'P':
        Pointer::Press(window->Image1, At(step.cell.x(), step.cell.y()));
        Pointer::Release(window->Image1, At(step.cell.x(), step.cell.y()));
        break;
      case 'U':
        Pointer::Click(window->BuUndo);
        break;
      case 'N':
        Pointer::Click(window->BuNew);
        break;
      case 'R':
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    }
    ExpectState(step.surface, *window->Image1->Bitmap(), where + " surface");
    const std::array<TImage*, 8> history = {window->ImUndo1, window->ImUndo2, window->ImUndo3,
                                            window->ImUndo4, window->ImUndo5, window->ImUndo6,
                                            window->ImUndo7, window->ImUndo8};
    for (int k = 0; k < 8; ++k) {
      const std::string slot = where + " ImUndo" + std::to_string(k + 1);
      if (step.history[k] == '-') {
        EXPECT_FALSE(history[k]->HasPicture()) << slot;
      } else {
        ASSERT_NE(history[k]->Bitmap(), nullptr) << slot;
        ExpectState(step.history[k], *history[k]->Bitmap(), slot);
      }
    }
    ExpectThumbnailOf(window->ImUndo1->Bitmap(), where);
    ExpectPreviewsOfTheSurface(where);
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, UndoSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoHistory, NothingIsShownBeforeTheFirstPress) {
  EXPECT_FALSE(window->ImUndoTo->HasPicture());
  Pointer::Click(window->Shape10);
  Pointer::Click(window->STransparent);
  Pointer::Click(window->Panel1, {2, 2});
  EXPECT_FALSE(window->ImUndoTo->HasPicture());
  EXPECT_FALSE(window->ImUndo1->HasPicture());
}

TEST_F(UndoHistory, ThumbnailShowsTheStoredStateWithItsBlackLastColumnAndRow) {
  // Yellow in the cells of the thumbnail's last column and row must not show there.
  Pointer::Click(window->Shape12);
  Pointer::Press(window->Image1, At(31, 31));
  Pointer::Release(window->Image1, At(31, 31));
  Pointer::Press(window->Image1, At(0, 0));
  Pointer::Release(window->Image1, At(0, 0));
  const Raster& thumb = *window->ImUndoTo->Bitmap();
  EXPECT_EQ(thumb.pixel(31, 31), clYellow);  // stored by the second press
  EXPECT_EQ(thumb.pixel(0, 0), clWhite);     // painted after it
  EXPECT_EQ(thumb.pixel(32, 31), clBlack);
  EXPECT_EQ(thumb.pixel(31, 32), clBlack);
  EXPECT_EQ(thumb.pixel(32, 32), clBlack);
  // Shown at the top-left of its control, over the black panel.
  const QImage shown = window->ImUndoTo->grab().toImage();
  EXPECT_EQ(shown.pixelColor(31, 31), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(shown.pixelColor(30, 30), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(UndoHistory, UndoKeepsColoursToolAndPanelAndRebuildsWithTheCurrentBackground) {
  Pointer::Click(window->Shape10);  // red
  Pointer::Press(window->Image1, At(3, 3));
  Pointer::Release(window->Image1, At(3, 3));
  Pointer::Press(window->Image1, At(4, 4));
  Pointer::Release(window->Image1, At(4, 4));
  Pointer::Press(window->STransparent, {5, 5}, Qt::RightButton);  // red is the background now
  Pointer::Release(window->STransparent, {5, 5}, Qt::RightButton);
  Pointer::Click(window->Shape13);         // blue paints
  Pointer::Click(window->Panel1, {2, 2});  // the panel turns blue
  Pointer::Click(window->BuUndo);
  EXPECT_EQ(Cell(4, 4), clWhite);
  EXPECT_EQ(Cell(3, 3), clRed);
  EXPECT_EQ(window->SaLMB->BrushColour(), clBlue);
  EXPECT_EQ(window->Image1->Bitmap()->brush.colour, clBlue);
  EXPECT_EQ(window->State().TransparentColor, clRed);
  EXPECT_EQ(window->STransparent->BrushColour(), clRed);
  EXPECT_EQ(window->Panel1->Color(), clBlue);
  EXPECT_EQ(window->State().CurrentTool, Tool::Pencil);
  // The rebuilt mask leaves the red cell out: red is the background.
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(3, 3), clWhite);
  EXPECT_EQ(window->ImIcon->IconPicture()->image().mask.pixel(3, 3), clWhite);
  // The next stroke paints in the colour the swatch shows.
  Pointer::Press(window->Image1, At(6, 6));
  Pointer::Release(window->Image1, At(6, 6));
  EXPECT_EQ(Cell(6, 6), clBlue);
}

// Undo brings back what the surface showed before each press, however it was painted since: after
// an Undo and a new stroke, each further Undo shows the next older drawing, and the thumbnail
// under "Előző" the one after it, neither of them ever the strokes undone or made since.
TEST_F(UndoHistory, StrokesAfterAnUndoNeverShowInTheOlderDrawings) {
  // Drawing k has the first k cells of row 2 black.
  for (int i = 0; i < 9; ++i) {
    Pointer::Press(window->Image1, At(i, 2));
    Pointer::Release(window->Image1, At(i, 2));
  }
  Pointer::Press(window->Image1, At(20, 20));
  Pointer::Release(window->Image1, At(20, 20));
  Pointer::Click(window->BuUndo);
  EXPECT_EQ(Cell(20, 20), clWhite);
  EXPECT_EQ(Cell(8, 2), clBlack);
  Pointer::Press(window->Image1, At(30, 30));
  Pointer::Release(window->Image1, At(30, 30));
  // The history holds drawings 9 down to 2; Undo shows them in turn.
  for (int k = 9; k >= 2; --k) {
    Pointer::Click(window->BuUndo);
    const Raster& thumb = *window->ImUndoTo->Bitmap();
    const int next = std::max(k - 1, 2);  // the oldest drawing stays once the rest is used up
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(Cell(i, 2), i < k ? clBlack : clWhite) << "drawing " << k << ", cell " << i;
      EXPECT_EQ(thumb.pixel(i, 2), i < next ? clBlack : clWhite)
          << "thumbnail at drawing " << k << ", cell " << i;
    }
    for (const int c : {20, 30}) {
      EXPECT_EQ(Cell(c, c), clWhite) << "drawing " << k;
      EXPECT_EQ(thumb.pixel(c, c), clWhite) << "thumbnail at drawing " << k;
      EXPECT_EQ(window->ImPre->Bitmap()->pixel(c, c), clWhite) << "preview at drawing " << k;
    }
  }
}

}  // namespace
