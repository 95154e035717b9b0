// libFuzzer entry for the bitmap reader: any bytes give a picture or a FileError.
#include <cstddef>
#include <cstdint>

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source({data, size});
  try {
    ReadBitmap(source);            // the corner Open takes
    ReadBitmap(source, 300, 300);  // the whole of small pictures
  } catch (const FileError&) {
  }
  return 0;
}
