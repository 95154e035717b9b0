// The icon reader. Accepted: a 6-byte header of type 1 with at least one image and a directory
// that the file holds whole; the chosen entry is then read as icon_entry.cpp says (only that
// entry is checked). Type 0 is the stock application icon, the rest of the file unread.
// Rejected: fewer than 6 bytes ("Stream read error"); type 2 or more (cursors), no images, a
// directory cut short ("Icon image is not valid").
#include "codecs/icon/icon_reader.h"

#include <vector>

#include "codecs/bytes/byte_cursor.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_directory.h"
#include "codecs/icon/icon_entry.h"

std::size_t ChooseIconEntry(std::span<const std::uint16_t> colourCounts,
                            std::uint16_t displayColourCount) {
  bool chosen = false;
  std::size_t choice = 0;
  std::uint16_t reference = 0;
  for (std::size_t i = 0; i < colourCounts.size(); ++i) {
    const std::uint16_t count = colourCounts[i];
    if (count == displayColourCount) return i;
    if (!chosen && count <= displayColourCount) {
      chosen = true;
      choice = i;
      reference = count;
    } else if (chosen && count > reference) {
      choice = i;
    }
  }
  return choice;
}

Icon ReadIcon(ByteSource& source, IconSize size, std::uint16_t displayColourCount) {
  const auto headerBytes = ReadExactly(source, 0, IconFileHeader::kSize, kStreamReadError);
  ByteCursor in(headerBytes, kStreamReadError);
  const IconFileHeader header = ReadIconFileHeader(in);
  if (header.type == IconFileHeader::kTypeStock) return StockApplicationIcon(size);
  if (header.type != IconFileHeader::kTypeIcon || header.imageCount == 0)
    throw FileError(kIconNotValid);

  const auto directory = ReadExactly(source, IconFileHeader::kSize,
                                     IconDirEntry::kSize * header.imageCount, kIconNotValid);
  ByteCursor entries(directory, kIconNotValid);
  std::vector<IconDirEntry> entryList;
  std::vector<std::uint16_t> counts;
  for (int i = 0; i < header.imageCount; ++i) {
    entryList.push_back(ReadIconDirEntry(entries));
    counts.push_back(entryList.back().colourCount);
  }
  const std::size_t choice = ChooseIconEntry(counts, displayColourCount);
  return Icon(ReadIconEntryImage(source, entryList[choice], size));
}
