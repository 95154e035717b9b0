/*
 * Maps a path to a picture format through its upper-cased extension, and a format back to a
 * lower-case extension.
 */
#include "pipeline/picture_format.h"

std::string PictureExtension(const std::string& path) {
  // "/" separates folders here as "\" does on the system the rule comes from.
  const std::size_t last = path.find_last_of(".\\:/");
  // The separators are searched for too, so that a dot in a folder name does not count: in "a.b/c"
  // the last match is "/", which gives no extension.
  if (last == std::string::npos || path[last] != '.') return "";
  std::string extension = path.substr(last);
  // Converting a to z by hand keeps the result independent of the locale.
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::string extension = PictureExtension(path);
  if (extension == ".ICO") return PictureFormat::ico;
  if (extension == ".BMP") return PictureFormat::bmp;
  if (extension == ".PNG") return PictureFormat::png;
  return std::nullopt;
}

const char* FileExtensionOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::ico:
      return ".ico";
    case PictureFormat::bmp:
      return ".bmp";
    case PictureFormat::png:
      break;
  }
  return ".png";
}
