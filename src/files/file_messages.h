// The file layer's messages, beside the readers' (codecs/file_error.h).
#pragma once

constexpr const char* kCannotOpenFile = "Cannot open file ";      // followed by the path as given
constexpr const char* kCannotCreateFile = "Cannot create file ";  // followed by the path
constexpr const char* kStreamWriteError = "Stream write error";
