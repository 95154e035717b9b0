#include "cli/convert.h"

#include "cli/messages.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_writer.h"
#include "codecs/png/png_writer.h"
#include "files/file_messages.h"
#include "files/safe_file.h"
#include "files/safe_folder_write.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "pipeline/open_picture.h"

namespace {

constexpr const char* kUsage =
    "Usage: icondraw-convert [--transparent RRGGBB] [--scale N] INPUT OUTPUT\n"
    "  or:  icondraw-convert [--transparent RRGGBB] [--scale N] --to ico|bmp|png\n"
    "                        --out-dir DIR INPUT...\n"
    "\n"
    "Reads INPUT (.ico, .bmp or .png) as the editor's Open does: an icon's or a bitmap's\n"
    "top-left 32 x 32 pixels, or a PNG picture fitted to 32 x 32, become the drawing: an icon\n"
    "or a PNG over the transparent colour, a smaller bitmap over black. Writes OUTPUT:\n"
    "  .ico  the icon the editor's Save writes for that drawing\n"
    "  .bmp  the 32 x 32 drawing as an uncompressed 24-bit bitmap\n"
    "  .png  the 32 x 32 drawing as an 8-bit RGBA PNG, its pixels in the transparent\n"
    "        colour at alpha 0\n"
    "The second form converts every INPUT to DIR/NAME.ico, .bmp or .png, NAME being the\n"
    "input's file name without its extension; a later input with the same NAME is an error.\n"
    "\n"
    "Options:\n"
    "  --transparent RRGGBB  the transparent colour, hex red-green-blue (default FFFFFF)\n"
    "  --scale N             write a .bmp or .png N times larger (N from 1 to 64), each\n"
    "                        cell an N x N block of its colour; not for .ico\n"
    "  --to ico|bmp|png      the format of the second form's outputs\n"
    "  --out-dir DIR         the folder of the second form's outputs\n"
    "  --help                show this help\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 success; 1 a file could not be read or written (nothing is written for it;\n"
    "the second form still converts the others), or the help or version could not be shown;\n"
    "2 bad arguments.\n";

// The largest enlargement --scale takes: a 2048 × 2048 picture.
constexpr int kMaxScale = 64;

struct Arguments {
  Colour transparent = clWhite;
  std::optional<int> scale;  // --scale N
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

// A number from 1 to kMaxScale in decimal digits; nothing for any other text.
std::optional<int> ParseScale(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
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
    } else if (auto factor = OptionValue(args, i, "--scale", "a number from 1 to 64")) {
      parsed.scale = ParseScale(*factor);
      if (!parsed.scale)
        throw UsageError{"--scale takes a number from 1 to 64, not " + QuotedName(*factor, true)};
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
    if (parsed.scale && parsed.batchExtension == ".ICO")
      throw UsageError{"--scale is for bmp and png, not ico"};
    parsed.inputs = std::move(operands);
    return parsed;
  }
  if (operands.size() != 2) throw UsageError{"expected INPUT and OUTPUT"};
  parsed.input = operands[0];
  parsed.output = operands[1];
  const std::string extension = PictureExtension(parsed.output);
  if (!IsOutputExtension(extension))
    throw UsageError{"OUTPUT must end in .ico, .bmp or .png: " + QuotedName(parsed.output, true)};
  if (parsed.scale && extension == ".ICO")
    throw UsageError{"--scale is for .bmp and .png, not .ico: " + QuotedName(parsed.output, true)};
  return parsed;
}

// The bytes of the output in the format of `extension` (".ICO", ".BMP" or ".PNG") for the input
// read as Open reads it: the icon Save writes, or the drawing as a bitmap or a PNG, enlarged
// `scale` times.
std::vector<std::uint8_t> ConvertedBytes(const std::string& input, const std::string& extension,
                                         const Arguments& arguments) {
  const Colour transparent = arguments.transparent;
  const OpenedPicture opened = ReadPictureForOpen(input, transparent);
  if (extension == ".ICO") {
    // The drawing's cells are the picture, so the preview is the picture itself.
    const Icon icon(ComposeIconImage(opened.picture, transparent, IconSize{}));
    return IconFileImage(icon);
  }
  const int scale = arguments.scale.value_or(1);
  if (extension == ".PNG") return EncodePicturePng(opened.picture, transparent, scale);
  return EncodeBitmap24(opened.picture, scale);
}

// Lines for standard error gathered in a buffer of fixed size, so that writing them takes no
// memory; each line is passed on as it ends.
class ErrorLines final : public TextSink {
 public:
  explicit ErrorLines(ConsoleOutput& console) : console_(console) {}
  ~ErrorLines() { flush(); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  void write(std::string_view text) override {
    while (!text.empty()) {
      if (used_ == sizeof buffer_) flush();
      const std::size_t part = std::min(text.size(), sizeof buffer_ - used_);
      text.copy(buffer_ + used_, part);
      used_ += part;
      text.remove_prefix(part);
    }
    if (used_ > 0 && buffer_[used_ - 1] == '\n') flush();
  }

 private:
  void flush() {
    if (used_ > 0) console_.error(std::string_view(buffer_, used_));
    used_ = 0;
  }

  ConsoleOutput& console_;
  char buffer_[1024];
  std::size_t used_ = 0;
};

// Passes text on, keeping its last byte.
class LastByteKept final : public TextSink {
 public:
  explicit LastByteKept(TextSink& sink) : sink_(sink) {}
  void write(std::string_view text) override {
    if (!text.empty()) last_ = text.back();
    sink_.write(text);
  }
  std::string_view last() const { return std::string_view(&last_, last_ ? 1 : 0); }

 private:
  TextSink& sink_;
  char last_ = 0;
};

// Writes the error line of a failed conversion. In a batch, a message that names no file is led
// by the file it concerns ("icondraw-convert: in.bmp: Stream read error.").
void WriteErrorLineOf(TextSink& sink, const std::exception_ptr& error,
                      const NameParts& batchPath = {}) {
  try {
    std::rethrow_exception(error);
  } catch (const FileError& e) {
    if (e.path().empty())
      WriteErrorLine(sink, e.what(), batchPath);
    else
      WriteErrorLine(sink, e);
  } catch (const std::bad_alloc&) {
    WriteErrorLine(sink, "Out of system resources", batchPath);
  } catch (const std::exception& e) {
    WriteErrorLine(sink, e.what(), batchPath);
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

  // Neither throws: the line is only a help, and is left out when memory runs short.
  void show(std::size_t done) noexcept {
    if (!console_.errorIsTerminal()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - shownAt_ < std::chrono::milliseconds(100))
      return;
    shownAt_ = now;
    try {
      const std::string line =
          "icondraw-convert: " + std::to_string(done) + "/" + std::to_string(total_);
      console_.error("\r" + line);
      width_ = line.size();
    } catch (...) {
    }
  }
  void wipe() noexcept {
    if (width_ == 0) return;
    static constexpr char kSpaces[] = "                                                  ";
    console_.error("\r");
    for (std::size_t left = width_; left > 0;) {
      const std::size_t part = std::min(left, sizeof kSpaces - 1);
      console_.error(std::string_view(kSpaces, part));
      left -= part;
    }
    console_.error("\r");
    width_ = 0;
  }

 private:
  ConsoleOutput& console_;
  const std::size_t total_;
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shownAt_{};
  std::size_t width_ = 0;
};

// One input of the batch and what became of it: converted into files[file], or failed before
// its write (`error`), or not converted because an earlier input has its output name.
struct Outcome {
  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
  std::size_t input = 0;  // its place among the inputs
  std::size_t file = kNoFile;
  std::exception_ptr error;
  const std::pair<const std::string, std::string>* claimed = nullptr;  // output name, its input
};

// Converts every input into the output folder, as many files written together (with one wait
// for the disk) as FilesWrittenTogether says. Messages keep the order of the inputs. Returns
// whether all were converted. Every failure, running out of memory included, is reported for the
// input it concerns: the memory for a group's outcomes is taken before the first input is read,
// and the messages are written without taking any.
bool ConvertBatch(const Arguments& arguments, ConsoleOutput& console) {
  std::map<std::string, std::string> inputOfOutput;
  std::vector<FileToWrite> files;
  std::vector<Outcome> outcomes;
  const std::size_t group = FilesWrittenTogether();
  files.reserve(group);
  outcomes.reserve(group);
  ProgressLine progress(console, arguments.inputs.size());
  ErrorLines lines(console);
  bool allConverted = true;
  const auto report = [&](const Outcome& outcome) {
    const std::string& input = arguments.inputs[outcome.input];
    if (outcome.claimed) {
      lines.write("icondraw-convert: not converting ");
      WriteQuotedName(lines, input);
      lines.write(": its output ");
      WriteQuotedName(lines, NameParts::InFolder(arguments.outDir, outcome.claimed->first));
      lines.write(" is that of ");
      LastByteKept ending(lines);
      WriteQuotedName(ending, outcome.claimed->second);
      lines.write(MessageTakesFullStop(ending.last()) ? ".\n" : "\n");
    } else if (outcome.file == Outcome::kNoFile) {
      WriteErrorLineOf(lines, outcome.error, input);
    } else if (const std::exception_ptr& error = files[outcome.file].error) {
      WriteErrorLineOf(lines, error,
                       NameParts::InFolder(arguments.outDir, files[outcome.file].name));
    } else {
      return;
    }
    allConverted = false;
  };
  const auto write = [&] {
    WriteFilesSafely(arguments.outDir, files);
    progress.wipe();
    for (const Outcome& outcome : outcomes)
      report(outcome);
    progress.show(outcomes.back().input + 1);
    files.clear();
    outcomes.clear();
  };
  for (std::size_t i = 0; i < arguments.inputs.size(); ++i) {
    const std::string& input = arguments.inputs[i];
    Outcome& outcome = outcomes.emplace_back();  // reserved: no allocation
    outcome.input = i;
    try {
      std::vector<std::uint8_t> bytes = ConvertedBytes(input, arguments.batchExtension, arguments);
      const auto [claimed, isNew] =
          inputOfOutput.try_emplace(OutputName(input, arguments.batchExtension), input);
      if (!isNew) {
        outcome.claimed = &*claimed;
      } else {
        try {
          files.push_back({claimed->first, std::move(bytes), nullptr});
        } catch (...) {
          inputOfOutput.erase(claimed);  // the name stays free for a later input
          throw;
        }
        outcome.file = files.size() - 1;
      }
    } catch (...) {
      outcome.error = std::current_exception();
    }
    if (outcomes.size() == group) write();
  }
  if (!outcomes.empty()) write();
  return allConverted;
}

// The whole run; RunConvert reports what it throws.
int Run(const std::vector<std::string>& args, ConsoleOutput& console) {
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
  WriteFileSafely(arguments.output,
                  ConvertedBytes(arguments.input, PictureExtension(arguments.output), arguments));
  return 0;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, ConsoleOutput& console) {
  try {
    return Run(args, console);
  } catch (...) {
    ErrorLines lines(console);
    WriteErrorLineOf(lines, std::current_exception());
    return 1;
  }
}
