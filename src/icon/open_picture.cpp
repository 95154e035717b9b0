/*
 * Turns a picture file into a 32 × 32 drawing, choosing the reader by the extension alone. Both
 * kinds are painted over a ground of the transparent colour, which shows wherever the picture
 * leaves it uncovered.
 */
#include "icon/open_picture.h"

#include "icon/formats/bitmap_reader.h"
#include "icon/formats/icon_reader.h"
#include "platform/platform_error.h"

namespace {
// The drawing's 32 × 32 cells, one scratch pixel each.
constexpr int kDrawingSize = 32;
}  // namespace

std::string PictureExtension(const std::string& path) {
  // "/" separates folders here as "\" does on the system the rule comes from.
  const std::size_t last = path.find_last_of(".\\:/");
  // When a separator comes last, an earlier dot belongs to a folder: "a.b/c" gives "", while
  // "x.tar.ico" gives ".ICO".
  if (last == std::string::npos || path[last] != '.') return "";
  std::string extension = path.substr(last);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

OpenedPicture ReadPictureForOpen(const std::string& path, Colour transparentColour) {
  const std::string extension = PictureExtension(path);
  OpenedPicture opened{Raster(kDrawingSize, kDrawingSize, transparentColour), Icon()};
  if (extension == ".ICO") {
    opened.icon = LoadIconFile(path);
    DrawIconAt(opened.picture, 0, 0, opened.icon);
  } else if (extension == ".BMP") {
    // A bitmap leaves opened.icon without an image.
    opened.picture.draw(0, 0, LoadBitmapFile(path, kDrawingSize, kDrawingSize));
  } else {
    throw PlatformError("Unknown picture file extension (" + extension + ")");
  }
  return opened;
}
