// The palette, the paint and background colours, and the preview panel's colour. The paint
// colour lives in the surface's brush; SaLMB mirrors it, and every routine that borrows the brush
// sets it back from SaLMB.
#include "window/icon_draw.h"

// The one handler of the sixteen palette swatches (Shape1MouseDown … Shape16MouseDown): a press
// with any button makes the swatch's colour the paint colour.
void TIconDraw::ShapeMouseDown(TShape* Sender) {
  Raster& surface = Image1->Canvas();
  surface.brush.colour = Sender->BrushColour();
  SaLMB->SetBrushColour(surface.brush.colour);
}

// Any button makes the paint colour the background colour; mask and icon follow at once, even
// when the colour did not change.
void TIconDraw::STransparentMouseDown() {
  STransparent->SetBrushColour(SaLMB->BrushColour());
  state_.TransparentColor = SaLMB->BrushColour();
  UpdatePreview();
  BuildIcon();
}

void TIconDraw::Panel1Click() {
  Panel1->SetColor(SaLMB->BrushColour());
}

// Shared by the three previews and the eleven image stores: the panel's own action.
void TIconDraw::ImPreClick() {
  Panel1Click();
}
