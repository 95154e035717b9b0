// The application icon as Qt images: the window's icon and the desktop theme's icons are all
// made here from the one picture in glyphs.h.
#pragma once

#include <QImage>

// The window icon picture, 32 × 32, transparent where its mask is.
QImage AppIconImage();

// The application icon at `size` × `size` pixels for the desktop's icon theme: the picture
// itself at 32, the same discs drawn sharp at the size's own pixels elsewhere.
QImage AppIconImage(int size);
