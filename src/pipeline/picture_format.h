// The picture files the program reads and writes, told apart by the extension of their name.
#pragma once

#include <optional>
#include <string>

enum class PictureFormat { ico, bmp, png };

// The extension of `path`: the text from the last of ".", "\", ":" and "/" to the end when that
// character is a full stop, else empty; the letters a–z upper-cased, nothing else changed. A file
// named ".ico" thus has the extension ".ICO", and a dotless file in a folder "a.b" none.
std::string PictureExtension(const std::string& path);

// The format whose extension `path` has (".ICO", ".BMP" or ".PNG" as PictureExtension gives it);
// nothing for any other extension.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// The format's extension in lower case, as the converter names its outputs: ".ico", ".bmp",
// ".png".
const char* FileExtensionOf(PictureFormat format);
