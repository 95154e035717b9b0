// The converter run by the tests: in the test's own process, or as the real executable in a
// child process (with a deadline), and the pictures its inputs are made of.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert.h"
#include "codecs/dib/dib.h"
#include "codecs/icon/icon_writer.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "picture/raster.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/file_builders.h"
#include "support/file_call_shim.h"

namespace converter_runs {

using Bytes = std::vector<std::uint8_t>;

struct Result {
  int status;  // the exit status, or -signal when a signal ended the converter
  std::string out;
  std::string err;
  long peakResidentKb = 0;  // of the executable, when it ran in a child process
};

inline Result RunInProcess(const std::vector<std::string>& args) {
  CapturedConsole console;
  const int status = RunConvert(args, console);
  return {status, console.out, console.err};
}

// How the real executable is started: its standard output (captured when empty), environment
// changes, and what the child process does just before it becomes the converter (limits,
// signal dispositions, identity: plain system calls only).
struct Launch {
  std::string standardOutput;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::function<void()> prepare;
};

// The real executable with `args`, started as `launch` says.
inline child_process::Program ConverterProgram(const std::vector<std::string>& args,
                                               const Launch& launch) {
  child_process::Program program;
  program.argv = {ICONDRAW_CONVERT_PATH};
  program.argv.insert(program.argv.end(), args.begin(), args.end());
  program.environment = launch.environment;
  program.standardOutput = launch.standardOutput;
  program.prepare = launch.prepare;
  return program;
}

// Runs the real executable. `started` (if given) gets the child's id at once.
inline Result RunExecutable(const std::vector<std::string>& args, const Launch& launch = {},
                            const std::function<void(pid_t)>& started = {}) {
  const child_process::Finished finished =
      child_process::Run(ConverterProgram(args, launch), started);
  return {finished.status, finished.out, finished.err, finished.peakResidentKb};
}

// A launch with the stand-in file calls (tests/support/file_call_shim.cpp) preloaded in the
// given mode.
inline Launch WithFileCalls(const std::string& mode) {
  Launch launch;
  launch.environment = file_call_shim::Environment(mode);
  return launch;
}

// Runs the real executable held at its `at`-th call of a file call (file_call_shim::RunHeld).
inline Result RunHeld(const std::vector<std::string>& args, const std::string& hold, int at,
                      const Launch& launch, const std::function<void(pid_t)>& whileHeld) {
  const child_process::Finished finished =
      file_call_shim::RunHeld(ConverterProgram(args, launch), hold, at, whileHeld);
  return {finished.status, finished.out, finished.err};
}

// A 32 × 32 drawing in palette colours with some pixels in `transparent`.
inline Raster PaletteDrawing(Colour transparent) {
  Raster drawing(32, 32, transparent);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x + y) % 4 != 0) drawing.setPixel(x, y, kStandardPalette[(3 * x + y) % 16]);
  return drawing;
}

// A 24-bit bottom-up bitmap file of the picture.
inline Bytes BitmapOf(const Raster& picture) {
  std::vector<std::vector<std::uint32_t>> rows(picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      rows[y].push_back(file_builders::Bgr(picture.pixel(x, y)));
  file_builders::BmpFields fields;
  fields.width = picture.width();
  fields.height = picture.height();
  fields.pixels = file_builders::PackRows(rows, 24);
  return file_builders::BuildBmp(fields);
}

// The file the editor's Save writes once its cells hold `drawing`.
inline Bytes SaveOf(const Raster& drawing, Colour transparent) {
  return IconFileImage(Icon(ComposeIconImage(drawing, transparent, IconSize{})));
}

}  // namespace converter_runs
