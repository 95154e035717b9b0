// Reading the picture on the clipboard. The clipboard's owner is another program, and every
// question to it can wait out the toolkit's timeout: one paste asks it for its formats once and
// for the data of one format once. A PNG or a bitmap is read by our own readers through the
// pipeline, as Open reads a file; another format the toolkit reads only once it has told the
// picture's size, so that no size a picture declares decides how much memory is taken.
#pragma once

#include <optional>

#include "picture/colour.h"
#include "picture/raster.h"

// The clipboard's picture as the 32 × 32 scratch picture, or nothing when the clipboard holds no
// picture. Throws std::runtime_error(texts::kClipboardDidNotAnswer) when the owner did not answer
// (or sent only part of the data), the reader's FileError for a PNG or bitmap that cannot be
// read, and std::runtime_error(texts::kPictureTooLarge) for a picture of another format larger
// than kLargestPictureSide.
std::optional<Raster> ReadClipboardPicture(Colour transparentColour);
