// Reading Windows icon files (.ico): the choice of one image and its conversion to the standard
// icon size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "icon/formats/byte_source.h"
#include "platform/icon.h"

// Index of the entry the choice walk takes for these directory colour counts against the
// display's colour count D: the first count equal to D; else the first count at most D,
// replaced by each later count greater than that first one; else entry 0.
std::size_t ChooseIconEntry(std::span<const std::uint16_t> colourCounts,
                            std::uint16_t displayColourCount);

// Reads header, directory and the chosen entry, converts it to StandardIconSize() (read at the
// call) and returns the icon. Type 0: the stock application icon. Throws PlatformError with
// "Stream read error" (fewer than 6 bytes) or "Icon image is not valid".
Icon ReadIcon(ByteSource& source);
// The same from a file; also "Cannot open file <path>".
Icon LoadIconFile(const std::string& path);

// The stock application icon, at StandardIconSize(): a white window with a blue title bar on a
// transparent ground.
Icon StockApplicationIcon();
