// Colour values as the editor stores them: 0x00BBGGRR, red in the low byte.
#pragma once

#include <array>
#include <cstdint>

using Colour = std::uint32_t;

constexpr Colour RGBColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Colour{red} | (Colour{green} << 8) | (Colour{blue} << 16);
}
constexpr std::uint8_t RedOf(Colour c) {
  return c & 0xFF;
}
constexpr std::uint8_t GreenOf(Colour c) {
  return (c >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(Colour c) {
  return (c >> 16) & 0xFF;
}

constexpr Colour clBlack = 0x000000;
constexpr Colour clMaroon = 0x000080;
constexpr Colour clGreen = 0x008000;
constexpr Colour clOlive = 0x008080;
constexpr Colour clNavy = 0x800000;
constexpr Colour clPurple = 0x800080;
constexpr Colour clTeal = 0x808000;
constexpr Colour clGray = 0x808080;
constexpr Colour clSilver = 0xC0C0C0;
constexpr Colour clRed = 0x0000FF;
constexpr Colour clLime = 0x00FF00;
constexpr Colour clYellow = 0x00FFFF;
constexpr Colour clBlue = 0xFF0000;
constexpr Colour clFuchsia = 0xFF00FF;
constexpr Colour clAqua = 0xFFFF00;
constexpr Colour clWhite = 0xFFFFFF;

// The standard 16 colours: the palette the user picks from, and the colour table of every icon
// the editor writes, in that table's order.
constexpr std::array<Colour, 16> kStandardPalette{
    clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
    clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite,
};

// What reading a pixel outside a raster gives: equal to no colour a pixel can hold.
constexpr Colour NoColour = 0xFFFFFFFF;

// A value used as a pixel or fill colour: anything that is not a colour paints black.
constexpr Colour PaintableColour(Colour c) {
  return (c >> 24) != 0 ? clBlack : c;
}
