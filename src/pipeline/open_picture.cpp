#include "pipeline/open_picture.h"

#include "codecs/bitmap_reader.h"
#include "codecs/file_error.h"
#include "codecs/icon_reader.h"
#include "files/file_source.h"
#include "pipeline/picture_bytes.h"

namespace {
// The drawing's 32 × 32 cells, one scratch pixel each.
constexpr int kDrawingSize = 32;
}  // namespace

std::string PictureExtension(const std::string& path) {
  // "/" separates folders here as "\" does on the system the rule comes from.
  const std::size_t last = path.find_last_of(".\\:/");
  if (last == std::string::npos || path[last] != '.') return "";
  std::string extension = path.substr(last);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

Icon LoadIconFile(const std::string& path, const IconSystem& system) {
  FileSource source(path);
  return ReadIcon(source, system.iconSize, system.displayColourCount);
}

Raster LoadBitmapFile(const std::string& path, int regionWidth, int regionHeight) {
  FileSource source(path);
  return ReadBitmap(source, regionWidth, regionHeight);
}

OpenedPicture ReadPictureForOpen(const std::string& path, Colour transparentColour,
                                 const IconSystem& system) {
  const std::string extension = PictureExtension(path);
  OpenedPicture opened{Raster(kDrawingSize, kDrawingSize, transparentColour), Icon()};
  if (extension == ".ICO") {
    opened.icon = LoadIconFile(path, system);
    DrawIconAt(opened.picture, 0, 0, opened.icon);
  } else if (extension == ".BMP" || extension == ".PNG") {
    FileSource source(path);
    opened.picture = ReadPictureFromSource(
        source, extension == ".PNG" ? PictureBytesFormat::kPng : PictureBytesFormat::kBmp,
        transparentColour);
  } else {
    throw FileError(kUnknownExtension + extension + ")");
  }
  return opened;
}
