// The save step of the Save command, after the dialog has given a path.
#pragma once

#include <string>

#include "picture/icon.h"

// Gets the icon's file image first, so that an icon that holds no image fails with "Icon image
// is not valid" before any file is created or touched, then writes it with WriteFileSafely.
void SaveIconFile(const Icon& icon, const std::string& path);
