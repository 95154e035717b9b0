// The Save command.
#include "app/icon_draw.h"
#include "icon/icon_save.h"

void TIconDraw::BuSaveClick() {
  if (!SaveDialog1->Execute(this)) return;
  const Icon* icon = ImIcon->IconPicture();
  // Without a picture, an Icon holding no image is passed on.
  SaveIconFile(icon ? *icon : Icon(), SaveDialog1->FileName.toStdString());
}
