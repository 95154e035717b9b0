/*
 * Decodes a kept icon from memory and paints it over a raster prefilled with the transparent
 * colour.
 */
#include "pipeline/recovered_drawing.h"

#include "codecs/bytes/byte_source.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_reader.h"
#include "picture/cell_geometry.h"
#include "picture/icon.h"

std::optional<Raster> RecoveredCells(std::span<const std::uint8_t> icon, Colour transparent) {
  try {
    MemorySource source(icon);
    const Icon read = ReadIcon(source, IconSize{}, kTrueColourDisplay);
    Raster cells(kCellsPerSide, kCellsPerSide, transparent);
    DrawIconAt(cells, 0, 0, read);
    return cells;
  } catch (const FileError&) {
    // Only FileError becomes an empty result; other exceptions, such as a failed allocation, reach
    // the caller.
    return std::nullopt;
  }
}
