// The actual-size preview, the mask, the colour image and the composed icon.
#include "picture/cell_sampling.h"
#include "picture/composition.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"

void TIconDraw::UpdatePreview() {
  SampleCellCentres(Image1->Canvas(), ImPre->Canvas());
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
