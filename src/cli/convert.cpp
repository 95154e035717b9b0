/*
 * Parses the arguments, then shows the help or version, converts a batch or converts a single
 * file, and turns the outcome into the exit status. Bad arguments come back as a value, the
 * UsageError alternative of the parse result, and give status 2. RunConvert wraps Run, so that a
 * std::exception thrown on the way becomes one error line and status 1.
 */
#include "cli/convert.h"

#include <exception>
#include <variant>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/conversion.h"
#include "cli/messages.h"
#include "files/file_messages.h"
#include "files/safe_file.h"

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

// The whole run; RunConvert reports what it throws.
int Run(const std::vector<std::string>& args, ConsoleOutput& console) {
  std::variant<Arguments, UsageError> parsed = ParseArguments(args);
  // get_if gives null when the variant holds Arguments, so once this branch has returned the
  // std::get below finds what it asks for.
  if (const UsageError* usage = std::get_if<UsageError>(&parsed)) {
    console.error(UsageErrorLines(usage->message));
    return 2;
  }
  const Arguments& arguments = std::get<Arguments>(parsed);
  // Decided before the inputs are looked at, so nothing is converted when either is set; help wins
  // over version.
  if (arguments.help || arguments.version) {
    if (console.output(arguments.help ? kUsage : "icondraw-convert " ICONDRAW_VERSION "\n"))
      return 0;
    ErrorLines lines(console);
    WriteErrorLine(lines, {.text = kStreamWriteError, .lead = {}, .path = {}});
    return 1;
  }
  // A non-empty input list selects the batch form, which reports its own failures, so only the
  // status is made here.
  if (!arguments.inputs.empty()) return ConvertBatch(arguments, console) ? 0 : 1;
  // The bytes are an argument of the call, so the conversion is finished before the write begins:
  // an input that fails to convert leaves the output path untouched.
  WriteFileSafely(arguments.output,
                  ConvertedBytes(arguments.input, arguments.outputFormat, arguments));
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
