// libFuzzer entry for the bitmap reader: any bytes give a picture or a PlatformError.
#include <cstddef>
#include <cstdint>

#include "codecs/bitmap_reader.h"
#include "picture/platform_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source({data, size});
  try {
    ReadBitmap(source);            // the corner Open takes
    ReadBitmap(source, 300, 300);  // the whole of small pictures
  } catch (const PlatformError&) {
  }
  return 0;
}
