// The undo history without a window: Redo is the exact inverse of the Undo it steps through.
#include "picture/undo_history.h"

#include <gtest/gtest.h>

namespace {

// Puts the one black pixel at a different place for each n from 0 to 15, so no two states used
// here compare equal: n = 6 blackens (2, 1).
Raster State(int n) {
  Raster r(4, 4, clWhite);
  r.setPixel(n % 4, n / 4, clBlack);
  return r;
}

TEST(UndoHistory, RedoRestoresTheSurfaceAndTheSlotsAsTheyWereBeforeEachUndo) {
  for (int pushes = 1; pushes <= 10; ++pushes) {
    SCOPED_TRACE(pushes);
    UndoHistory history;
    for (int n = 0; n < pushes; ++n)
      history.Push(State(n));
    Raster surface = State(pushes);
    std::vector<std::pair<Raster, UndoHistory::States>> before;
    // Two undos more than pushes: the extra ones must still return a raster, since the result is
    // dereferenced, yet add no redo step. With one push, three undos leave one step, and its redo
    // must give before[0].
    for (int undo = 0; undo < pushes + 2; ++undo) {
      before.emplace_back(surface, history.states());
      surface = *history.Undo(surface);
    }
    const std::size_t steps = std::min<std::size_t>(pushes, UndoHistory::kSlots);
    EXPECT_EQ(history.redoSteps(), steps);
    // Redo takes back the latest counted undo first, so k runs downwards.
    for (std::size_t k = steps; k-- > 0;) {
      surface = *history.Redo();
      EXPECT_TRUE(SamePixels(surface, before[k].first)) << k;
      for (std::size_t slot = 0; slot < UndoHistory::kSlots; ++slot)
        EXPECT_TRUE(before[k].second[slot].sharesPixelsWith(history.states()[slot]) ||
                    (before[k].second[slot].isEmpty() && history.states()[slot].isEmpty()))
            << k << " slot " << slot;
    }
    EXPECT_FALSE(history.Redo());
  }
}

TEST(UndoHistory, APushDropsTheRedoStepsAndAnEmptyHistoryRestoresNothing) {
  UndoHistory history;
  EXPECT_FALSE(history.Undo(State(0)));
  EXPECT_FALSE(history.Redo());
  history.Push(State(0));
  // Leaves one redo step for the next push to drop.
  ASSERT_TRUE(history.Undo(State(1)));
  EXPECT_EQ(history.redoSteps(), 1u);
  history.Push(State(0));
  EXPECT_EQ(history.redoSteps(), 0u);
  EXPECT_FALSE(history.Redo());
}

}  // namespace
