// The undo history: eight history ImUndo1 (newest) … ImUndo8 (oldest), each empty or a copy of the
// whole surface. The stored states always form an unbroken run from ImUndo1. Copies share their
// pixels until one of them is drawn on, so a push costs no pixel copying.
#include "window/icon_draw.h"

std::array<TImage*, 8> TIconDraw::UndoSlots() const {
  return {ImUndo1, ImUndo2, ImUndo3, ImUndo4, ImUndo5, ImUndo6, ImUndo7, ImUndo8};
}

void TIconDraw::PushUndo() {
  const std::array<TImage*, 8> history = UndoSlots();
  for (int k = 7; k >= 1; --k)
    history[k]->SetPictureOf(*history[k - 1]);
  history[0]->SetBitmap(*Image1->Bitmap());
  ShowPreviousThumb();
}

// Restores the newest state and moves the older ones up. No slot is ever emptied, so the oldest
// state ends up in two history and further Undos show it again.
void TIconDraw::BuUndoClick() {
  const std::array<TImage*, 8> history = UndoSlots();
  if (const Raster* newest = history[0]->Bitmap()) Image1->Canvas().draw(0, 0, *newest);
  for (int k = 0; k < 7; ++k) {
    if (history[k + 1]->HasPicture()) history[k]->SetPictureOf(*history[k + 1]);
  }
  ShowPreviousThumb();
  UpdatePreview();
  BuildIcon();
}

// The state the next Undo would restore, one pixel per cell; black where ImUndo1 has no pixel
// (its last column and row, or everywhere while the history is empty).
void TIconDraw::ShowPreviousThumb() {
  const Raster* newest = ImUndo1->Bitmap();
  Raster& thumb = ImUndoTo->Canvas();
  for (int j = 0; j < thumb.height(); ++j) {
    for (int i = 0; i < thumb.width(); ++i)
      thumb.setPixel(i, j, newest ? newest->pixel(CellCentre(i), CellCentre(j)) : NoColour);
  }
}
