// The Save command.
#include "pipeline/icon_save.h"
#include "window/icon_draw.h"

void TIconDraw::BuSaveClick() {
  if (!SaveDialog1->Execute(this)) return;
  const Icon* icon = ImIcon->IconPicture();
  const std::string path = SaveDialog1->FileName.toStdString();
  SaveIconFile(icon ? *icon : Icon(), path);
  // Reached only if SaveIconFile does not throw; otherwise the drawing stays modified and MayClose
  // refuses to close.
  MarkUnmodified(path);
}
