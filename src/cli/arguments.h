// The converter's command line: the two forms, their options, and the usage errors.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/colour.h"
#include "pipeline/picture_format.h"

// The largest enlargement --scale takes: a 2048 × 2048 picture.
constexpr int kMaxScale = 64;

struct Arguments {
  Colour transparent = clWhite;
  std::optional<int> scale;  // --scale N
  std::string input;
  std::string output;
  PictureFormat outputFormat = PictureFormat::ico;  // OUTPUT's, by its extension
  // The batch form: the outputs' format, their folder, the inputs.
  std::optional<PictureFormat> batchFormat;
  std::string outDir;
  std::vector<std::string> inputs;
  bool help = false;
  bool version = false;
};

// What is wrong with the arguments, as the line after "icondraw-convert: " says it.
struct UsageError {
  std::string message;
};

// `args` are the arguments after the program name. --help and --version end the reading where
// they stand; "--" ends the options.
std::variant<Arguments, UsageError> ParseArguments(const std::vector<std::string>& args);
