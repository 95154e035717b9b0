// The undo history: eight slots, ImUndo1 (newest) … ImUndo8 (oldest), each empty or a copy of the
// whole surface, and the redo steps. UndoHistory keeps the states; the slots show them. Copies
// share their pixels until one of them is drawn on, so a push costs no pixel copying.
#include "picture/cell_sampling.h"
#include "window/icon_draw.h"

void TIconDraw::PushUndo() {
  history_.Push(*Image1->Bitmap());
  ShowHistory();
}

// Restores the newest state and moves the older ones up. No slot is ever emptied, so the oldest
// state ends up in two slots and further Undos show it again.
void TIconDraw::BuUndoClick() {
  if (std::optional<Raster> restored = history_.Undo(*Image1->Bitmap()))
    Image1->Canvas().draw(0, 0, *restored);
  ShowHistory();
  UpdatePreview();
  BuildIcon();
}

// Steps forward through what Undo stepped back from; nothing once a new edit has been made.
void TIconDraw::RedoStep() {
  std::optional<Raster> restored = history_.Redo();
  if (!restored) return;
  Image1->Canvas().draw(0, 0, *restored);
  ShowHistory();
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::ShowHistory() {
  const UndoHistory::States& states = history_.states();
  for (std::size_t k = 0; k < UndoSlots.size(); ++k) {
    const Raster* shown = UndoSlots[k]->Bitmap();
    if (!states[k].isEmpty() && !(shown && shown->sharesPixelsWith(states[k])))
      UndoSlots[k]->SetBitmap(states[k]);
  }
  ShowPreviousThumb();
}

// The state the next Undo would restore, one pixel per cell; black where ImUndo1 has no pixel
// (its last column and row, or everywhere while the history is empty).
void TIconDraw::ShowPreviousThumb() {
  const Raster* newest = ImUndo1->Bitmap();
  const Raster none;
  SampleCellCentres(newest ? *newest : none, ImUndoTo->Canvas());
}
