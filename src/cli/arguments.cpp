/*
 * Turns the converter's argument list into a filled Arguments or a UsageError. One pass stores the
 * option values and collects everything else as operands; checks that involve several arguments
 * wait until it ends, because options and operands may come in any order. The value parsers answer
 * nullopt for bad text, Parse throws the matching message, and ParseArguments hands that back as a
 * value.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "files/shown_names.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBB" as a colour; nothing for any other text.
std::optional<Colour> ParseRgb(const std::string& text) {
  if (text.size() != 6) return std::nullopt;
  std::uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "8F" gives 8 * 16 + 15 = 143.
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return RGBColour(channels[0], channels[1], channels[2]);
}

// A number from 1 to kMaxScale in decimal digits; nothing for any other text.
std::optional<int> ParseScale(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first non-digit, so `stop != end` refuses "12x"; a number too large
  // for int sets `error`. Leading zeros pass: "007" is 7.
  if (text.empty() || text[0] == '-' || error != std::errc() || stop != end || value < 1 ||
      value > kMaxScale)
    return std::nullopt;
  return value;
}

// The value of `--name VALUE` or `--name=VALUE` at args[i]; nothing when args[i] is another
// argument.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const std::string& name, const char* what) {
  const std::string& arg = args[i];
  // This form may carry an empty value: "--scale=" gives "", which the caller has to judge.
  if (arg.starts_with(name + "=")) return arg.substr(name.size() + 1);
  if (arg != name) return std::nullopt;
  if (i + 1 == args.size()) throw UsageError{name + " needs " + what};
  // Moves the caller's index on, so that its loop does not read the value again. The value is
  // taken even when it starts with "-".
  return args[++i];
}

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> operands;
  bool optionsEnded = false, batch = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as operands.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      parsed.help = true;
      // Later arguments stay unread, but an error in an earlier one has already been thrown.
      return parsed;
    } else if (arg == "--version") {
      parsed.version = true;
      return parsed;
    } else if (auto colour = OptionValue(args, i, "--transparent", "a colour (RRGGBB)")) {
      const std::optional<Colour> parsedColour = ParseRgb(*colour);
      if (!parsedColour) throw UsageError{"not a colour (RRGGBB): " + QuotedName(*colour, true)};
      parsed.transparent = *parsedColour;
    } else if (auto factor = OptionValue(args, i, "--scale", "a number from 1 to 64")) {
      parsed.scale = ParseScale(*factor);
      if (!parsed.scale)
        throw UsageError{"--scale takes a number from 1 to 64, not " + QuotedName(*factor, true)};
    } else if (auto format = OptionValue(args, i, "--to", "a format (ico, bmp or png)")) {
      // PictureFormatOf goes by a file name's extension, hence the dot: "png" is looked up as
      // ".png".
      parsed.batchFormat = PictureFormatOf("." + *format);
      if (!parsed.batchFormat)
        throw UsageError{"--to takes ico, bmp or png, not " + QuotedName(*format, true)};
      batch = true;
    } else if (auto folder = OptionValue(args, i, "--out-dir", "a folder")) {
      if (folder->empty()) throw UsageError{"--out-dir needs a folder"};
      parsed.outDir = *folder;
      batch = true;
    } else {
      throw UsageError{"unknown option " + QuotedName(arg, true)};
    }
  }
  // Either --to or --out-dir selects the batch form, so each is refused without the other.
  if (batch) {
    if (!parsed.batchFormat) throw UsageError{"--out-dir needs --to ico, bmp or png"};
    if (parsed.outDir.empty()) throw UsageError{"--to needs --out-dir DIR"};
    if (operands.empty()) throw UsageError{"expected at least one INPUT"};
    if (parsed.scale && parsed.batchFormat == PictureFormat::ico)
      throw UsageError{"--scale is for bmp and png, not ico"};
    // The batch form leaves `input`, `output` and `outputFormat` at their defaults.
    parsed.inputs = std::move(operands);
    return parsed;
  }
  if (operands.size() != 2) throw UsageError{"expected INPUT and OUTPUT"};
  parsed.input = operands[0];
  parsed.output = operands[1];
  const std::optional<PictureFormat> format = PictureFormatOf(parsed.output);
  if (!format)
    throw UsageError{"OUTPUT must end in .ico, .bmp or .png: " + QuotedName(parsed.output, true)};
  parsed.outputFormat = *format;
  if (parsed.scale && parsed.outputFormat == PictureFormat::ico)
    throw UsageError{"--scale is for .bmp and .png, not .ico: " + QuotedName(parsed.output, true)};
  return parsed;
}

}  // namespace

std::variant<Arguments, UsageError> ParseArguments(const std::vector<std::string>& args) {
  try {
    return Parse(args);
  } catch (UsageError& error) {
    // `error` is a reference, so without the move the message would be copied.
    return std::move(error);
  }
}
