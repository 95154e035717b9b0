// Reading Windows icon files (.ico): the choice of one image and its conversion to the standard
// icon size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/bytes/byte_source.h"
#include "picture/icon.h"

// Index of the entry the choice walk takes for these directory colour counts against the
// display's colour count D: the first count equal to D; else the first count at most D,
// replaced by each later count greater than that first one; else entry 0.
std::size_t ChooseIconEntry(std::span<const std::uint16_t> colourCounts,
                            std::uint16_t displayColourCount);

// The display's colour count D on a display of 32 bits per pixel, as Linux desktops have.
constexpr std::uint16_t kTrueColourDisplay = 1;

// Reads header, directory and the entry chosen against `displayColourCount`, converts it to
// `size` and returns the icon. Type 0: the stock application icon. Throws FileError with
// "Stream read error" (fewer than 6 bytes) or "Icon image is not valid".
Icon ReadIcon(ByteSource& source, IconSize size, std::uint16_t displayColourCount);

// The stock application icon at `size`: a white window with a blue title bar on a transparent
// ground.
Icon StockApplicationIcon(IconSize size);
