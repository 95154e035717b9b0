// A picture handed over as bytes in a named format rather than as a file (the clipboard's), read
// into the 32 × 32 scratch picture by the readers and rules that Open applies to a file of that
// format, with the same bounded memory.
#pragma once

#include <cstdint>
#include <span>

#include "picture/colour.h"
#include "picture/raster.h"

class ByteSource;

// The formats our own readers take.
enum class PictureBytesFormat { kPng, kBmp };

// The largest width and height of a picture the drawing is fitted from (the PNG decoder's limit):
// a larger one is refused rather than decoded.
constexpr int kLargestPictureSide = 1024;

// The 32 × 32 scratch picture of `bytes`: a PNG fitted to the cells, its transparent cells in
// `transparentColour`, as a ".png" file is opened; a bitmap's top-left pixels on black, as a
// ".bmp" file is opened. Only the bytes the reader needs are read, and no size the bytes declare
// decides how much memory is taken. Throws the reader's FileError.
Raster ReadPictureBytes(std::span<const std::uint8_t> bytes, PictureBytesFormat format,
                        Colour transparentColour);

// The same from a source of bytes, for Open's files: the one place where both rules are written.
Raster ReadPictureFromSource(ByteSource& source, PictureBytesFormat format,
                             Colour transparentColour);
