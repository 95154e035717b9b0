// The actual-size preview, the mask, the colour image and the composed icon.
#include "picture/composition.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"

void TIconDraw::UpdatePreview() {
  const Raster& surface = Image1->Canvas();
  Raster& preview = ImPre->Canvas();
  for (int cy = 0; CellCentre(cy) <= surface.height(); ++cy) {
    for (int cx = 0; CellCentre(cx) <= surface.width(); ++cx)
      preview.setPixel(cx, cy, surface.pixel(CellCentre(cx), CellCentre(cy)));
  }
}

void TIconDraw::BuildIcon() {
  IconImage image = ComposeIconImage(ImPre->Canvas(), state_.TransparentColor, StandardIconSize());
  // The mask as shown: opaque pixels in the window-text colour, transparent ones white. Only
  // the top-left 32 × 32 pixels land in the images.
  Raster& shownMask = ImAnd->Canvas();
  for (int y = 0; y < std::min(image.mask.height(), shownMask.height()); ++y) {
    for (int x = 0; x < std::min(image.mask.width(), shownMask.width()); ++x)
      shownMask.setPixel(x, y, image.mask.pixel(x, y) == clBlack ? WindowTextColour() : clWhite);
  }
  ImOr->Canvas().draw(0, 0, image.colour);
  ImIcon->SetIcon(Icon(std::move(image)));
  ScheduleRecovery();
}
