// One conversion: an input read as the editor's Open reads it, as the bytes of an output file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/arguments.h"

// The bytes of the output in `format` for the input read as Open reads it: the icon Save writes,
// or the drawing as a bitmap or a PNG, enlarged `arguments.scale` times.
std::vector<std::uint8_t> ConvertedBytes(const std::string& input, PictureFormat format,
                                         const Arguments& arguments);
