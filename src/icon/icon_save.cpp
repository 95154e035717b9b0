/*
 * Builds the icon's file bytes in memory before the target is touched.
 */
#include "icon/icon_save.h"

#include "icon/formats/icon_file.h"
#include "icon/formats/safe_file.h"

void SaveIconFile(const Icon& icon, const std::string& path) {
  const auto fileImage = IconFileImage(icon);
  WriteFileSafely(path, *fileImage);
}
