// The undo history: eight slots, ImUndo1 (newest) … ImUndo8 (oldest), each empty or a copy of the
// whole surface. The stored states always form an unbroken run from ImUndo1. Copies share their
// pixels until one of them is drawn on, so a push costs no pixel copying.
#include "picture/cell_sampling.h"
#include "window/icon_draw.h"

void TIconDraw::PushUndo() {
  for (std::size_t k = UndoSlots.size() - 1; k >= 1; --k)
    UndoSlots[k]->SetPictureOf(*UndoSlots[k - 1]);
  UndoSlots[0]->SetBitmap(*Image1->Bitmap());
  ShowPreviousThumb();
}

// Restores the newest state and moves the older ones up. No slot is ever emptied, so the oldest
// state ends up in two slots and further Undos show it again.
void TIconDraw::BuUndoClick() {
  if (const Raster* newest = UndoSlots[0]->Bitmap()) Image1->Canvas().draw(0, 0, *newest);
  for (std::size_t k = 0; k + 1 < UndoSlots.size(); ++k) {
    if (UndoSlots[k + 1]->HasPicture()) UndoSlots[k]->SetPictureOf(*UndoSlots[k + 1]);
  }
  ShowPreviousThumb();
  UpdatePreview();
  BuildIcon();
}

// The state the next Undo would restore, one pixel per cell; black where ImUndo1 has no pixel
// (its last column and row, or everywhere while the history is empty).
void TIconDraw::ShowPreviousThumb() {
  const Raster* newest = ImUndo1->Bitmap();
  const Raster none;
  SampleCellCentres(newest ? *newest : none, ImUndoTo->Canvas());
}
