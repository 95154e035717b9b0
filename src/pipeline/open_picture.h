// Reading a picture file for the Open command: the choice by extension and the 32 × 32 scratch
// picture whose pixels Open copies into the cells, one pixel per cell.
#pragma once

#include <cstdint>
#include <string>

#include "codecs/icon/icon_reader.h"
#include "picture/cell_geometry.h"
#include "picture/colour.h"
#include "picture/icon.h"
#include "picture/raster.h"
#include "pipeline/picture_format.h"

class ByteSource;

// Followed by the extension found and ")".
constexpr const char* kUnknownExtension = "Unknown picture file extension (";

// What the system tells the icon reader: the standard icon size and the display's colour count.
struct IconSystem {
  IconSize iconSize;
  std::uint16_t displayColourCount = kTrueColourDisplay;
};

// The icon in the file at `path`, read as ReadIcon reads it; also "Cannot open file <path>".
Icon LoadIconFile(const std::string& path, const IconSystem& system = {});
// The top-left corner of the bitmap at `path`, read as ReadBitmap reads it; also "Cannot open
// file <path>".
Raster LoadBitmapFile(const std::string& path, int regionWidth = kCellsPerSide,
                      int regionHeight = kCellsPerSide);

struct OpenedPicture {
  Raster picture;  // always 32 × 32: the scratch picture that Open copies into the cells
  Icon icon;       // the icon that was read, when the file was an icon (else invalid)
};

// Reads the picture at `path` by its extension into a fresh 32 × 32 scratch picture: an icon
// (".ICO") is drawn at (0, 0) by its mask and colour image onto `transparentColour`; a bitmap's
// (".BMP") top-left pixels are copied onto black, so the cells a smaller bitmap does not cover
// are black; a PNG picture (".PNG") of any size up to the decoder's limit is fitted to the
// 32 × 32 cells (ReadPngDrawing), its transparent cells in `transparentColour`. The file is read
// completely before anything is returned, and nothing carries over from one call to the next (a
// small bitmap does not shrink what a later icon covers). Throws the reader's FileError, or
// "Unknown picture file extension (<extension>)" for any other extension, without opening the
// file.
OpenedPicture ReadPictureForOpen(const std::string& path, Colour transparentColour,
                                 const IconSystem& system = {});

// The same reading of a picture in `format` from `source`, by the same readers and rules: the
// one place where they are written, for Open's files and for Paste's bytes (ReadPictureBytes).
OpenedPicture ReadPictureFromSource(ByteSource& source, PictureFormat format,
                                    Colour transparentColour, const IconSystem& system = {});
