// libFuzzer entry for the icon reader: any bytes give an icon or a FileError, and the icon
// draws onto a raster.
#include <cstddef>
#include <cstdint>

#include "codecs/file_error.h"
#include "codecs/icon/icon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source({data, size});
  try {
    const Icon icon = ReadIcon(source, {}, kTrueColourDisplay);
    Raster target(32, 32);
    DrawIconAt(target, 0, 0, icon);
  } catch (const FileError&) {
  }
  return 0;
}
