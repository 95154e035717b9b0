/*
 * Opens the input with the transparent colour, then builds the output's bytes from that picture,
 * at scale 1 unless one was given.
 */
#include "cli/conversion.h"

#include "pipeline/drawing_file.h"
#include "pipeline/open_picture.h"

std::vector<std::uint8_t> ConvertedBytes(const std::string& input, PictureFormat format,
                                         const Arguments& arguments) {
  const OpenedPicture opened = ReadPictureForOpen(input, arguments.transparent);
  return DrawingFileBytes(opened.picture, arguments.transparent, format,
                          arguments.scale.value_or(1));
}
