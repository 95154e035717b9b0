#include "cli/convert.h"

#include "cli/messages.h"

#include <chrono>
#include <map>
#include <new>
#include <optional>
#include <variant>

#include "codecs/bitmap_writer.h"
#include "codecs/icon_file.h"
#include "codecs/png_writer.h"
#include "files/safe_file.h"
#include "files/safe_folder_write.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "picture/platform_error.h"
#include "pipeline/open_picture.h"
#include "picture/texts.h"

namespace {

constexpr const char* kUsage =
    "Usage: icondraw-convert [--transparent RRGGBB] INPUT OUTPUT\n"
    "  or:  icondraw-convert [--transparent RRGGBB] --to ico|bmp|png --out-dir DIR INPUT...\n"
    "\n"
    "Reads INPUT (.ico or .bmp) as the editor's Open does: its top-left 32 x 32 pixels become\n"
    "the drawing, on a background of the transparent colour. Writes OUTPUT:\n"
    "  .ico  the icon the editor's Save writes for that drawing\n"
    "  .bmp  the 32 x 32 drawing as an uncompressed 24-bit bitmap\n"
    "  .png  the 32 x 32 drawing as an 8-bit RGBA PNG, its pixels in the transparent\n"
    "        colour at alpha 0\n"
    "The second form converts every INPUT to DIR/NAME.ico, .bmp or .png, NAME being the\n"
    "input's file name without its extension; a later input with the same NAME is an error.\n"
    "\n"
    "Options:\n"
    "  --transparent RRGGBB  the transparent colour, hex red-green-blue (default FFFFFF)\n"
    "  --to ico|bmp|png      the format of the second form's outputs\n"
    "  --out-dir DIR         the folder of the second form's outputs\n"
    "  --help                show this help\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 success; 1 a file could not be read or written (nothing is written for it;\n"
    "the second form still converts the others), or the help or version could not be shown;\n"
    "2 bad arguments.\n";

struct Arguments {
  Colour transparent = clWhite;
  std::string input;
  std::string output;
  // The batch form: the outputs' extension (".ICO", ".BMP" or ".PNG"), their folder, the inputs.
  std::string batchExtension;
  std::string outDir;
  std::vector<std::string> inputs;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

// The extensions of the formats written, as PictureExtension gives them.
bool IsOutputExtension(const std::string& extension) {
  return extension == ".ICO" || extension == ".BMP" || extension == ".PNG";
}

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

// The value of `--name VALUE` or `--name=VALUE` at args[i]; nothing when args[i] is another
// argument.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const std::string& name, const char* what) {
  const std::string& arg = args[i];
  if (arg.starts_with(name + "=")) return arg.substr(name.size() + 1);
  if (arg != name) return std::nullopt;
  if (i + 1 == args.size()) throw UsageError{name + " needs " + what};
  return args[++i];
}

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> operands;
  bool optionsEnded = false, batch = false;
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
    } else if (auto colour = OptionValue(args, i, "--transparent", "a colour (RRGGBB)")) {
      const std::optional<Colour> parsedColour = ParseRgb(*colour);
      if (!parsedColour) throw UsageError{"not a colour (RRGGBB): " + QuotedName(*colour, true)};
      parsed.transparent = *parsedColour;
    } else if (auto format = OptionValue(args, i, "--to", "a format (ico, bmp or png)")) {
      parsed.batchExtension = PictureExtension("." + *format);
      if (!IsOutputExtension(parsed.batchExtension))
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
  if (batch) {
    if (parsed.batchExtension.empty()) throw UsageError{"--out-dir needs --to ico, bmp or png"};
    if (parsed.outDir.empty()) throw UsageError{"--to needs --out-dir DIR"};
    if (operands.empty()) throw UsageError{"expected at least one INPUT"};
    parsed.inputs = std::move(operands);
    return parsed;
  }
  if (operands.size() != 2) throw UsageError{"expected INPUT and OUTPUT"};
  parsed.input = operands[0];
  parsed.output = operands[1];
  if (!IsOutputExtension(PictureExtension(parsed.output)))
    throw UsageError{"OUTPUT must end in .ico, .bmp or .png: " + QuotedName(parsed.output, true)};
  return parsed;
}

// The bytes of the output in the format of `extension` (".ICO", ".BMP" or ".PNG") for the input
// read as Open reads it: the icon Save writes, or the drawing as a bitmap or a PNG.
std::vector<std::uint8_t> ConvertedBytes(const std::string& input, const std::string& extension,
                                         Colour transparent) {
  const OpenedPicture opened = ReadPictureForOpen(input, transparent);
  if (extension == ".ICO") {
    // The drawing's cells are the picture, so the preview is the picture itself.
    const Icon icon(ComposeIconImage(opened.picture, transparent, IconSize{}));
    return IconFileImage(icon);
  }
  if (extension == ".PNG") return EncodePicturePng(opened.picture, transparent);
  return EncodeBitmap24(opened.picture);
}

// The error line of a failed conversion. In a batch, a message that names no file is led by the
// file it concerns ("icondraw-convert: in.bmp: Stream read error.").
std::string ErrorLineOf(const std::exception_ptr& error, const std::string& batchPath = {}) {
  const auto withPath = [&](const std::string& message) {
    return ErrorLine(batchPath.empty() ? message : QuotedName(batchPath) + ": " + message);
  };
  try {
    std::rethrow_exception(error);
  } catch (const PlatformError& e) {
    return e.path().empty() ? withPath(e.what()) : ErrorLine(e);
  } catch (const std::bad_alloc&) {
    return withPath("Out of system resources");
  }
}

// The batch form's output name for an input that has been read: its file name without its
// extension, and the format's.
std::string OutputName(const std::string& input, const std::string& extension) {
  const std::string name = input.substr(input.rfind('/') + 1);
  std::string stem = name.substr(0, name.size() - PictureExtension(name).size());
  for (const char c : extension)
    stem += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return stem;
}

// "icondraw-convert: 120/1000" on the terminal, rewritten in place, once the work has taken
// more than a second; wiped before an error line and at the end.
class ProgressLine {
 public:
  ProgressLine(ConsoleOutput& console, std::size_t total)
      : console_(console), total_(total), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { wipe(); }

  void show(std::size_t done) {
    if (!console_.errorIsTerminal()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - shownAt_ < std::chrono::milliseconds(100))
      return;
    shownAt_ = now;
    const std::string line =
        "icondraw-convert: " + std::to_string(done) + "/" + std::to_string(total_);
    console_.error("\r" + line);
    width_ = line.size();
  }
  void wipe() {
    if (width_ == 0) return;
    console_.error("\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
  }

 private:
  ConsoleOutput& console_;
  const std::size_t total_;
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shownAt_{};
  std::size_t width_ = 0;
};

// Converts every input into the output folder, up to kMaxFilesPerFolderWrite files written
// together. Messages keep the order of the inputs. Returns whether all were converted.
bool ConvertBatch(const Arguments& arguments, ConsoleOutput& console) {
  std::map<std::string, std::string> inputOfOutput;
  std::vector<FileToWrite> files;
  // For each input since the last write: its error line, or the index of its file.
  std::vector<std::variant<std::string, std::size_t>> outcomes;
  ProgressLine progress(console, arguments.inputs.size());
  bool allConverted = true;
  std::size_t done = 0;
  const auto write = [&] {
    const std::vector<std::optional<PlatformError>> written =
        WriteFilesSafely(arguments.outDir, files);
    progress.wipe();
    for (const auto& outcome : outcomes) {
      std::string line;
      if (const auto* message = std::get_if<std::string>(&outcome))
        line = *message;
      else if (const std::size_t index = std::get<std::size_t>(outcome); written[index])
        line = ErrorLineOf(std::make_exception_ptr(*written[index]),
                           PathInFolder(arguments.outDir, files[index].name));
      if (line.empty()) continue;
      allConverted = false;
      console.error(line);
    }
    done += outcomes.size();
    progress.show(done);
    files.clear();
    outcomes.clear();
  };
  for (const std::string& input : arguments.inputs) {
    try {
      std::vector<std::uint8_t> bytes =
          ConvertedBytes(input, arguments.batchExtension, arguments.transparent);
      std::string name = OutputName(input, arguments.batchExtension);
      const auto [claimed, isNew] = inputOfOutput.try_emplace(name, input);
      if (!isNew) {
        outcomes.emplace_back(ErrorLine("not converting " + QuotedName(input) + ": its output " +
                                        QuotedName(PathInFolder(arguments.outDir, name)) +
                                        " is that of " + QuotedName(claimed->second)));
      } else {
        outcomes.emplace_back(files.size());
        files.push_back({std::move(name), std::move(bytes)});
      }
    } catch (...) {
      outcomes.emplace_back(ErrorLineOf(std::current_exception(), input));
    }
    if (files.size() == kMaxFilesPerFolderWrite) write();
  }
  write();
  return allConverted;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, ConsoleOutput& console) {
  Arguments arguments;
  try {
    arguments = Parse(args);
  } catch (const UsageError& e) {
    console.error(UsageErrorLines(e.message));
    return 2;
  }
  if (arguments.help || arguments.version) {
    if (console.output(arguments.help ? kUsage : "icondraw-convert " ICONDRAW_VERSION "\n"))
      return 0;
    console.error(ErrorLine(kStreamWriteError));
    return 1;
  }
  if (!arguments.inputs.empty()) return ConvertBatch(arguments, console) ? 0 : 1;
  try {
    WriteFileSafely(
        arguments.output,
        ConvertedBytes(arguments.input, PictureExtension(arguments.output), arguments.transparent));
  } catch (...) {
    console.error(ErrorLineOf(std::current_exception()));
    return 1;
  }
  return 0;
}
