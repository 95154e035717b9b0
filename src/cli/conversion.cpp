#include "cli/conversion.h"

#include "codecs/bitmap_writer.h"
#include "codecs/icon_file.h"
#include "codecs/png_writer.h"
#include "picture/composition.h"
#include "pipeline/open_picture.h"

std::vector<std::uint8_t> ConvertedBytes(const std::string& input, const std::string& extension,
                                         const Arguments& arguments) {
  const Colour transparent = arguments.transparent;
  const OpenedPicture opened = ReadPictureForOpen(input, transparent);
  if (extension == ".ICO") {
    // The drawing's cells are the picture, so the preview is the picture itself.
    const Icon icon(ComposeIconImage(opened.picture, transparent, IconSize{}));
    return IconFileImage(icon);
  }
  const int scale = arguments.scale.value_or(1);
  if (extension == ".PNG") return EncodePicturePng(opened.picture, transparent, scale);
  return EncodeBitmap24(opened.picture, scale);
}

