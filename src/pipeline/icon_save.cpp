/*
 * Encodes the icon completely in memory, then hands the bytes to WriteFileSafely.
 */
#include "pipeline/icon_save.h"

#include "codecs/icon/icon_writer.h"
#include "files/safe_file.h"

void SaveIconFile(const Icon& icon, const std::string& path) {
  const std::vector<std::uint8_t> fileImage = IconFileImage(icon);
  WriteFileSafely(path, fileImage);
}
