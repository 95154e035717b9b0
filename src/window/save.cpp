// The Save command.
#include "window/icon_draw.h"
#include "pipeline/icon_save.h"

void TIconDraw::BuSaveClick() {
  if (!SaveDialog1->Execute(this)) return;
  // A null picture becomes a default-constructed Icon, so SaveIconFile always receives an object.
  const Icon* icon = ImIcon->IconPicture();
  SaveIconFile(icon ? *icon : Icon(), SaveDialog1->FileName.toStdString());
}
