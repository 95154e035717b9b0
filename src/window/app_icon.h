// The application icon: its picture, and that picture as Qt images. The window's icon and the
// desktop theme's icons are all made here from the one picture.
#pragma once

#include <QImage>

#include "picture/icon.h"

// The picture, 32 × 32: red, green and blue discs whose overlaps mix to yellow, fuchsia, aqua
// and, where all three meet, white; transparent around them. At another size the same discs are
// sampled at each pixel's centre, so that the edges stay sharp.
IconImage WindowIconImage(int size = 32);

// The picture as a toolkit image, 32 × 32, transparent where its mask is.
QImage AppIconImage();

// The application icon at `size` × `size` pixels for the desktop's icon theme: the picture
// itself at 32, the same discs drawn sharp at the size's own pixels elsewhere.
QImage AppIconImage(int size);
