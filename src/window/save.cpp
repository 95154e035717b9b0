// The Save command.
#include "pipeline/icon_save.h"
#include "window/icon_draw.h"

void TIconDraw::BuSaveClick() {
  if (!SaveDialog1->Execute(this)) return;
  const Icon* icon = ImIcon->IconPicture();
  SaveIconFile(icon ? *icon : Icon(), SaveDialog1->FileName.toStdString());
}
