// One image of an icon file: the conversion of the image a directory entry points to.
#pragma once

#include "codecs/bytes/byte_source.h"
#include "codecs/icon/icon_directory.h"
#include "picture/icon.h"

// The entry's image as a mask and colour image of `size`. Throws FileError("Icon image is
// not valid") for an image this reader does not take.
IconImage ReadIconEntryImage(ByteSource& source, const IconDirEntry& entry, IconSize size);
