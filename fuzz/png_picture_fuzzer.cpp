// libFuzzer entry for a PNG file that is a picture (a .png opened, the clipboard's PNG): any
// bytes give the drawing's 32 × 32 cells or a FileError.
#include <cstddef>
#include <cstdint>

#include "codecs/file_error.h"
#include "codecs/png/png_picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source({data, size});
  try {
    const Raster cells = ReadPngDrawing(source, clWhite);
    if (cells.width() != 32 || cells.height() != 32) __builtin_trap();
  } catch (const FileError&) {
  }
  return 0;
}
