// The messages of the file readers, as the error box shows them (before its full stop).
#pragma once

constexpr const char* kCannotOpenFile = "Cannot open file ";  // followed by the path as given
constexpr const char* kStreamReadError = "Stream read error";
constexpr const char* kIconNotValid = "Icon image is not valid";
constexpr const char* kBitmapNotValid = "Bitmap image is not valid";
