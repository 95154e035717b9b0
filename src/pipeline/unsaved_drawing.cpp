/*
 * Decides whether a drawing is modified by encoding it in full on each call and comparing file
 * bytes, not pixels.
 */
#include "pipeline/unsaved_drawing.h"

#include <algorithm>

#include "codecs/icon/icon_writer.h"

std::vector<std::uint8_t> SavedBytes(const IconImage& drawing) {
  return EncodeIconFile(drawing);
}

std::optional<std::vector<std::uint8_t>> UnsavedBytes(const IconImage& drawing,
                                                      std::span<const std::uint8_t> unmodified) {
  std::vector<std::uint8_t> bytes = EncodeIconFile(drawing);
  // The four-iterator form compares lengths too, so a mere prefix counts as different.
  if (std::equal(bytes.begin(), bytes.end(), unmodified.begin(), unmodified.end()))
    return std::nullopt;
  return bytes;
}
