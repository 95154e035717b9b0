// A picture handed over as bytes in a known format rather than as a file (the clipboard's), read
// into the 32 × 32 scratch picture by the readers and rules that Open applies to a file of that
// format, with the same bounded memory.
#pragma once

#include <cstdint>
#include <span>

#include "pipeline/open_picture.h"
#include "pipeline/picture_format.h"

// The largest width and height of a picture the drawing is fitted from (the PNG decoder's limit):
// a larger one is refused rather than decoded.
constexpr int kLargestPictureSide = 1024;

// The picture in `bytes` as ReadPictureForOpen reads a file of `format`: a PNG fitted to the
// cells, its transparent cells in `transparentColour`; a bitmap's top-left pixels on black; an
// icon drawn onto `transparentColour`. Only the bytes the reader needs are read, and no size the
// bytes declare decides how much memory is taken. Throws the reader's FileError.
OpenedPicture ReadPictureBytes(std::span<const std::uint8_t> bytes, PictureFormat format,
                               Colour transparentColour, const IconSystem& system = {});
