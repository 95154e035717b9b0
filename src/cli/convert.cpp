#include "cli/convert.h"

#include "cli/messages.h"

#include <new>
#include <optional>

#include "icon/composition.h"
#include "icon/formats/bitmap_writer.h"
#include "icon/formats/safe_file.h"
#include "icon/icon_save.h"
#include "icon/open_picture.h"
#include "platform/colour.h"
#include "platform/platform_error.h"
#include "platform/system_metrics.h"

namespace {

constexpr const char* kUsage =
    "Usage: icondraw-convert [--transparent RRGGBB] INPUT OUTPUT\n"
    "\n"
    "Reads INPUT (.ico or .bmp) as the editor's Open does: its top-left 32 x 32 pixels become\n"
    "the drawing, on a background of the transparent colour. Writes OUTPUT:\n"
    "  .ico  the icon the editor's Save writes for that drawing\n"
    "  .bmp  the 32 x 32 drawing as an uncompressed 24-bit bitmap\n"
    "\n"
    "Options:\n"
    "  --transparent RRGGBB  the transparent colour, hex red-green-blue (default FFFFFF)\n"
    "  --help                show this help\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 success; 1 the file could not be read or written (nothing is written),\n"
    "or the help or version could not be shown; 2 bad arguments.\n";

struct Arguments {
  Colour transparent = clWhite;
  std::string input;
  std::string output;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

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
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return RGBColour(channels[0], channels[1], channels[2]);
}

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      parsed.help = true;
      return parsed;
    } else if (arg == "--version") {
      parsed.version = true;
      return parsed;
    } else if (arg == "--transparent" || arg.starts_with("--transparent=")) {
      std::string value;
      if (arg == "--transparent") {
        if (i + 1 == args.size()) throw UsageError{"--transparent needs a colour (RRGGBB)"};
        value = args[++i];
      } else {
        value = arg.substr(arg.find('=') + 1);
      }
      const std::optional<Colour> colour = ParseRgb(value);
      if (!colour) throw UsageError{"not a colour (RRGGBB): " + QuotedName(value, true)};
      parsed.transparent = *colour;
    } else {
      throw UsageError{"unknown option " + QuotedName(arg, true)};
    }
  }
  if (operands.size() != 2) throw UsageError{"expected INPUT and OUTPUT"};
  parsed.input = operands[0];
  parsed.output = operands[1];
  const std::string extension = PictureExtension(parsed.output);
  if (extension != ".ICO" && extension != ".BMP")
    throw UsageError{"OUTPUT must end in .ico or .bmp: " + QuotedName(parsed.output, true)};
  return parsed;
}

// Reads the input as Open does and writes the output as Save does (or as a bitmap).
void Convert(const Arguments& arguments) {
  const OpenedPicture opened = ReadPictureForOpen(arguments.input, arguments.transparent);
  if (PictureExtension(arguments.output) == ".ICO") {
    // The drawing's cells are the picture, so the preview is the picture itself.
    const Icon icon(ComposeIconImage(opened.picture, arguments.transparent, StandardIconSize()));
    SaveIconFile(icon, arguments.output);
  } else {
    WriteFileSafely(arguments.output, EncodeBitmap24(opened.picture));
  }
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments arguments;
  try {
    arguments = Parse(args);
  } catch (const UsageError& e) {
    err << UsageErrorLines(e.message);
    return 2;
  }
  if (arguments.help || arguments.version) {
    out << (arguments.help ? kUsage : "icondraw-convert " ICONDRAW_VERSION "\n") << std::flush;
    if (out) return 0;
    err << ErrorLine("Stream write error");
    return 1;
  }
  try {
    Convert(arguments);
  } catch (const PlatformError& e) {
    err << ErrorLine(e);
    return 1;
  } catch (const std::bad_alloc&) {
    err << ErrorLine("Out of system resources");
    return 1;
  }
  return 0;
}
