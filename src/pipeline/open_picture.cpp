#include "pipeline/open_picture.h"

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_reader.h"
#include "codecs/png/png_picture_reader.h"
#include "files/file_source.h"
#include "picture/cell_geometry.h"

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
  // The drawing's cells, one scratch pixel each.
  OpenedPicture opened{Raster(kCellsPerSide, kCellsPerSide, transparentColour), Icon()};
  if (extension == ".ICO") {
    opened.icon = LoadIconFile(path, system);
    DrawIconAt(opened.picture, 0, 0, opened.icon);
  } else if (extension == ".BMP") {
    opened.picture = Raster(kCellsPerSide, kCellsPerSide, clBlack);
    opened.picture.draw(0, 0, LoadBitmapFile(path, kCellsPerSide, kCellsPerSide));
  } else if (extension == ".PNG") {
    FileSource source(path);
    opened.picture = ReadPngDrawing(source, transparentColour);
  } else {
    throw FileError(kUnknownExtension + extension + ")");
  }
  return opened;
}
