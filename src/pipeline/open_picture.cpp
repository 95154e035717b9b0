/*
 * Reads picture files into an icon or a raster. ReadPictureForOpen picks the format from the path
 * and opens the file; ReadPictureFromSource then runs the matching reader over any ByteSource, so
 * files and in-memory pictures share one path. The two Load functions skip that choice and call a
 * single reader directly.
 */
#include "pipeline/open_picture.h"

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_reader.h"
#include "codecs/png/png_picture_reader.h"
#include "files/file_source.h"
#include "picture/cell_geometry.h"

Icon LoadIconFile(const std::string& path, const IconSystem& system) {
  FileSource source(path);
  return ReadIcon(source, system.iconSize, system.displayColourCount);
}

Raster LoadBitmapFile(const std::string& path, int regionWidth, int regionHeight) {
  FileSource source(path);
  return ReadBitmap(source, regionWidth, regionHeight);
}

OpenedPicture ReadPictureFromSource(ByteSource& source, PictureFormat format,
                                    Colour transparentColour, const IconSystem& system) {
  // This fill shows through where the icon is transparent; the bitmap and PNG branches replace the
  // whole picture.
  OpenedPicture opened{Raster(kCellsPerSide, kCellsPerSide, transparentColour), Icon()};
  switch (format) {
    case PictureFormat::ico:
      opened.icon = ReadIcon(source, system.iconSize, system.displayColourCount);
      DrawIconAt(opened.picture, 0, 0, opened.icon);
      break;
    case PictureFormat::bmp:
      opened.picture = Raster(kCellsPerSide, kCellsPerSide, clBlack);
      opened.picture.draw(0, 0, ReadBitmap(source, kCellsPerSide, kCellsPerSide));
      break;
    case PictureFormat::png:
      opened.picture = ReadPngDrawing(source, transparentColour);
      break;
  }
  return opened;
}

OpenedPicture ReadPictureForOpen(const std::string& path, Colour transparentColour,
                                 const IconSystem& system) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  // Decided from the name alone, before the file is opened, so an unknown extension is reported
  // even when the file is missing.
  if (!format) throw FileError(kUnknownExtension + PictureExtension(path) + ")");
  FileSource source(path);
  return ReadPictureFromSource(source, *format, transparentColour, system);
}
