/*
 * Turns a drawing's cells into the bytes of one picture format, by composing an icon or by calling
 * the bitmap or PNG encoder.
 */
#include "pipeline/drawing_file.h"

#include <stdexcept>

#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/icon/icon_writer.h"
#include "codecs/png/png_writer.h"
#include "picture/composition.h"
#include "picture/icon.h"

std::vector<std::uint8_t> DrawingFileBytes(const Raster& cells, Colour transparent,
                                           PictureFormat format, int scale) {
  switch (format) {
    case PictureFormat::ico: {
      // Only the icon branch checks the scale here; the two encoders receive it as given.
      if (scale != 1) throw std::invalid_argument("DrawingFileBytes: an icon is never enlarged");
      const Icon icon(ComposeIconImage(cells, transparent, IconSize{}));
      return IconFileImage(icon);
    }
    case PictureFormat::bmp:
      return EncodeBitmap24(cells, scale);
    case PictureFormat::png:
      // PNG leaves the switch so that the function ends in a return whatever value format holds.
      break;
  }
  return EncodePicturePng(cells, transparent, scale);
}

std::vector<std::uint8_t> DrawingRgba(const Raster& cells, Colour transparent) {
  return PictureRgba(cells, transparent);
}
