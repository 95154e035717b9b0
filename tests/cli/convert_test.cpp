#include "cli/convert.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "codecs/dib.h"
#include "codecs/icon_file.h"
#include "picture/composition.h"
#include "picture/platform_error.h"
#include "pipeline/open_picture.h"
#include "support/captured_console.h"
#include "support/file_builders.h"
#include "support/png_builder.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result RunInProcess(const std::vector<std::string>& args) {
  CapturedConsole console;
  const int status = RunConvert(args, console);
  return {status, console.out, console.err};
}

// How the real executable is started: what its standard output is, and what the child process
// does just before it becomes the converter (environment, limits, signal dispositions).
struct Launch {
  std::string standardOutput;  // a file in the folder when empty
  std::function<void()> prepare = [] {};
};

// Runs the real executable with stdout and stderr sent to files in `folder`. `status` is the exit
// status, or -signal when a signal ended it. `started` (if given) gets the child's id at once.
Result RunExecutable(const TemporaryFolder& folder, const std::vector<std::string>& args,
                     const Launch& launch = {}, const std::function<void(pid_t)>& started = {}) {
  const std::string outPath =
      launch.standardOutput.empty() ? folder / "stdout.txt" : launch.standardOutput;
  const std::string errPath = folder / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    launch.prepare();
    std::vector<char*> argv{const_cast<char*>(ICONDRAW_CONVERT_PATH)};
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(ICONDRAW_CONVERT_PATH, argv.data());
    ::_exit(127);
  }
  if (started) started(child);
  int status = -1;
  ::waitpid(child, &status, 0);
  const Bytes out = launch.standardOutput.empty() ? ReadBytes(outPath) : Bytes{};
  const Bytes err = ReadBytes(errPath);
  if (launch.standardOutput.empty()) std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return {WIFEXITED(status)     ? WEXITSTATUS(status)
          : WIFSIGNALED(status) ? -WTERMSIG(status)
                                : -1000,
          std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

// Preloads the stand-in fsync and pwrite (tests/support/file_call_shim.cpp) in the given mode.
std::function<void()> WithFileCalls(const std::string& mode) {
  return [mode] {
    ::setenv("LD_PRELOAD", ICONDRAW_FILE_CALL_SHIM_PATH, 1);
    ::setenv("ICONDRAW_TEST_FILE_CALLS", mode.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
  };
}

// A 32 × 32 drawing in palette colours with some pixels in `transparent`.
Raster PaletteDrawing(Colour transparent) {
  Raster drawing(32, 32, transparent);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x + y) % 4 != 0) drawing.setPixel(x, y, kStandardPalette[(3 * x + y) % 16]);
  return drawing;
}

// A 24-bit bottom-up bitmap file of the picture.
Bytes BitmapOf(const Raster& picture) {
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
Bytes SaveOf(const Raster& drawing, Colour transparent) {
  return IconFileImage(Icon(ComposeIconImage(drawing, transparent, IconSize{})));
}

QImage ReadWithQt(const std::string& path, const char* format) {
  QImageReader reader(QString::fromStdString(path), format);
  QImage image = reader.read();
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

TEST(Convert, HelpGoesToStandardOutput) {
  const Result result = RunInProcess({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Usage: icondraw-convert [--transparent RRGGBB] INPUT OUTPUT"),
            std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(Convert, BadArgumentsAreAUsageErrorAndWriteNothing) {
  TemporaryFolder folder;
  const std::string input = folder / "in.ico";
  WriteBytes(input, SaveOf(PaletteDrawing(clWhite), clWhite));
  const std::string output = folder / "out.ico";
  const std::vector<std::vector<std::string>> cases = {
      {},
      {input},
      {input, output, folder / "third.ico"},
      {"--transparent", input, output},  // "in.ico" is no colour
      {input, output, "--transparent"},
      {"--transparent", "GG0000", input, output},
      {"--transparent", "FFF", input, output},
      {"--transparent", "#FFFFFF", input, output},
      {"--transparent=1234567", input, output},
      {"--colour", "FFFFFF", input, output},
      {"-x", input, output},
      {input, folder / "out.gif"},
      {input, folder / "out"},
  };
  for (const auto& args : cases) {
    const Result result = RunInProcess(args);
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    EXPECT_EQ(result.status, 2) << joined;
    EXPECT_EQ(result.err.rfind("icondraw-convert: ", 0), 0u) << joined;
    EXPECT_EQ(result.out, "") << joined;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.ico"}) << joined;
  }
}

TEST(Convert, IconWrittenBySaveConvertsToTheSameBytes) {
  TemporaryFolder folder;
  const Bytes saved = SaveOf(PaletteDrawing(clWhite), clWhite);
  WriteBytes(folder / "in.ico", saved);
  for (const std::string name : {"out.ico", "OUT2.ICO", "out3.Ico"}) {
    const Result result = RunInProcess({folder / "in.ico", folder / name});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(ReadBytes(folder / name), saved) << name;
  }
}

TEST(Convert, BitmapConvertsToTheIconTheEditorComposes) {
  // The bitmap holds the drawing in palette colours on a teal ground; teal is transparent.
  const Raster drawing = PaletteDrawing(clTeal);
  TemporaryFolder folder;
  WriteBytes(folder / "in.bmp", BitmapOf(drawing));
  const Result result =
      RunInProcess({"--transparent", "008080", folder / "in.bmp", folder / "out.ico"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "out.ico"), SaveOf(drawing, clTeal));
}

TEST(Convert, BitmapOutputIsTheDrawingAs24BitsBottomUp) {
  // An icon with a transparent left half, drawn over lime.
  IconImage image{Raster(32, 32, clWhite), Raster(32, 32, clBlack)};
  image.mask.brush.colour = clBlack;
  image.mask.fillRect(16, 0, 32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 16; x < 32; ++x)
      image.colour.setPixel(x, y, kStandardPalette[(x + y) % 16]);
  TemporaryFolder folder;
  WriteBytes(folder / "in.ico", EncodeIconFile(image));

  const Result result =
      RunInProcess({"--transparent=00ff00", folder / "in.ico", folder / "out.bmp"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Bytes written = ReadBytes(folder / "out.bmp");
  ASSERT_EQ(written.size(), 3126u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{'B', 'M'}));
  EXPECT_EQ(written[28], 24);  // bits per pixel
  EXPECT_EQ(written[22], 32);  // positive height: bottom-up
  // The top-left pixel (lime) is stored in the last row, blue, green, red.
  EXPECT_EQ(Bytes(written.begin() + 54 + 31 * 96, written.begin() + 54 + 31 * 96 + 3),
            (Bytes{0x00, 0xFF, 0x00}));

  const QImage read = ReadWithQt(folder / "out.bmp", "bmp");
  ASSERT_FALSE(read.isNull());
  ASSERT_EQ(read.size(), QSize(32, 32));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Colour expected = x < 16 ? clLime : image.colour.pixel(x, y);
      EXPECT_EQ(read.pixel(x, y), qRgb(RedOf(expected), GreenOf(expected), BlueOf(expected)))
          << x << "," << y;
    }
  }
}

// The picture ImageMagick's convert reads from the PNG at `path`, as 8-bit RGBA rows; empty
// when it fails.
Bytes RgbaReadByImageMagick(const std::string& path) {
  const std::string command = "convert " + QuotedName("png:" + path, true) + " -depth 8 rgba:-";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  Bytes rgba;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    rgba.insert(rgba.end(), buffer, buffer + n);
  return ::pclose(pipe) == 0 ? rgba : Bytes{};
}

bool ImageMagickPresent() {
  return std::system("command -v convert >/dev/null 2>&1") == 0;
}

// An icon whose one 32 × 32 image is a PNG with some pixels transparent.
Bytes IconHoldingPng() {
  png_builder::PngFields png;
  png.width = png.height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      png.samples.insert(png.samples.end(), {std::uint16_t(x * 8), std::uint16_t(y * 8), 77,
                                             std::uint16_t((x + y) % 5 == 0 ? 0 : 255)});
  return file_builders::BuildIco({file_builders::Entry(png_builder::BuildPng(png), 0)});
}

TEST(Convert, PngOutputIsTheOpenedDrawingAsImageMagickReadsIt) {
  if (!ImageMagickPresent()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // An icon whose mask is opaque everywhere, in the palette's colours but white.
  IconImage opaque{Raster(32, 32, clBlack), Raster(32, 32)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      opaque.colour.setPixel(x, y, kStandardPalette[(3 * x + y) % 15]);
  // A bitmap in colours of its own, some of them white.
  Raster colours(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x * y) % 7 != 0) colours.setPixel(x, y, RGBColour(x * 8 + 1, 255 - y * 3, x ^ y));
  struct Source {
    const char* what;
    std::string name;
    Bytes bytes;
    Colour transparent;
    bool someTransparent;
  };
  const Source sources[] = {
      {"icon with transparent cells", "a.ico", SaveOf(PaletteDrawing(clWhite), clWhite), clWhite,
       true},
      {"the same icon on teal", "a.ico", SaveOf(PaletteDrawing(clWhite), clWhite), clTeal, true},
      {"icon with no transparent cell", "b.ico", EncodeIconFile(opaque), clWhite, false},
      {"icon holding a PNG", "c.ico", IconHoldingPng(), clWhite, true},
      {"bitmap in colours of its own", "d.bmp", BitmapOf(colours), clWhite, true},
      {"bitmap, its ground transparent", "e.bmp", BitmapOf(PaletteDrawing(clTeal)), clTeal, true},
      {"bitmap, no cell in the transparent colour", "e.bmp", BitmapOf(PaletteDrawing(clTeal)),
       clFuchsia ^ 0x010101, false},
      {"20 × 12 bitmap, the cells it leaves transparent", "f.bmp", BitmapOf(Raster(20, 12, clRed)),
       clLime, true},
  };
  TemporaryFolder folder;
  for (const Source& source : sources) {
    const std::string input = folder / source.name;
    WriteBytes(input, source.bytes);
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", RedOf(source.transparent),
                  GreenOf(source.transparent), BlueOf(source.transparent));
    const std::string output = folder / "out.png";
    const Result result = RunInProcess({"--transparent", hex, input, output});
    ASSERT_EQ(result.status, 0) << source.what << ": " << result.err;
    const Bytes png = ReadBytes(output);
    // IHDR: 32 × 32, 8 bits, colour type 6 (RGBA), not interlaced.
    ASSERT_GE(png.size(), 33u) << source.what;
    EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 29),
              (Bytes{'I', 'H', 'D', 'R', 0, 0, 0, 32, 0, 0, 0, 32, 8, 6, 0, 0, 0}))
        << source.what;

    const Raster cells = ReadPictureForOpen(input, source.transparent).picture;
    const Bytes rgba = RgbaReadByImageMagick(output);
    ASSERT_EQ(rgba.size(), 32u * 32 * 4) << source.what;
    int transparentCells = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const std::uint8_t* p = &rgba[(y * 32 + x) * 4];
        const Colour cell = cells.pixel(x, y);
        if (cell == source.transparent) {
          ++transparentCells;
          EXPECT_EQ(p[3], 0) << source.what << " at " << x << "," << y;
        } else {
          EXPECT_EQ(RGBColour(p[0], p[1], p[2]), cell) << source.what << " at " << x << "," << y;
          EXPECT_EQ(p[3], 255) << source.what << " at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(transparentCells > 0, source.someTransparent) << source.what;
  }
  // The extension in any case, as for the other formats.
  WriteBytes(folder / "in.bmp", BitmapOf(PaletteDrawing(clWhite)));
  ASSERT_EQ(RunInProcess({folder / "in.bmp", folder / "out.png"}).status, 0);
  for (const std::string name : {"OUT.PNG", "out2.Png"}) {
    ASSERT_EQ(RunInProcess({folder / "in.bmp", folder / name}).status, 0) << name;
    EXPECT_EQ(ReadBytes(folder / name), ReadBytes(folder / "out.png")) << name;
  }
}

TEST(Convert, FailuresNameTheErrorWriteNothingAndKeepTheOldOutput) {
  TemporaryFolder folder;
  const Bytes old = SaveOf(PaletteDrawing(clWhite), clWhite);
  const std::string output = folder / "out.ico";
  WriteBytes(output, old);
  WriteBytes(folder / "picture.png", old);
  WriteBytes(folder / "short.bmp", Bytes{'B', 'M', 0, 0});
  WriteBytes(folder / "good.bmp", BitmapOf(PaletteDrawing(clWhite)));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{folder / "missing.ico", output}, "Cannot open file " + (folder / "missing.ico") + "."},
      {{folder / "picture.png", output}, "Unknown picture file extension (.PNG)"},
      {{folder / "short.bmp", output}, "Stream read error."},
      {{folder / "good.bmp", folder / "no/such/folder.ico"},
       "Cannot create file " + (folder / "no/such/folder.ico") + "."},
  };
  for (const Case& c : cases) {
    const Result result = RunInProcess(c.args);
    EXPECT_EQ(result.status, 1) << c.error;
    EXPECT_EQ(result.err, "icondraw-convert: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(output), old);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"good.bmp", "out.ico", "picture.png", "short.bmp"}));
  }
}

TEST(Convert, InputAndOutputMayBeTheSameFile) {
  TemporaryFolder folder;
  const Raster drawing = PaletteDrawing(clWhite);
  WriteBytes(folder / "same.bmp", BitmapOf(drawing));
  ASSERT_EQ(RunInProcess({folder / "same.bmp", folder / "same.bmp"}).status, 0);
  const Result result = RunInProcess({folder / "same.bmp", folder / "same.ico"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "same.ico"), SaveOf(drawing, clWhite));
}

TEST(ConvertExecutable, RunsAsAProgram) {
  TemporaryFolder folder;
  const Bytes saved = SaveOf(PaletteDrawing(clWhite), clWhite);
  WriteBytes(folder / "in.ico", saved);

  Result result = RunExecutable(folder, {folder / "in.ico", folder / "out.ico"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "out.ico"), saved);

  result = RunExecutable(folder, {folder / "missing.ico", folder / "out.ico"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "icondraw-convert: Cannot open file " + (folder / "missing.ico") + ".\n");
  EXPECT_EQ(ReadBytes(folder / "out.ico"), saved);

  result = RunExecutable(folder, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Usage: icondraw-convert"), std::string::npos);

  result = RunExecutable(folder, {folder / "in.ico"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("icondraw-convert: "), std::string::npos);
}

}  // namespace

namespace {

// The folder's names apart from the converter's captured output.
std::vector<std::string> NamesBesideOutput(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.names())
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  return names;
}

// Every format the converter writes: the safe writing below holds for each.
const char* const kOutputNames[] = {"out.ico", "out.bmp", "out.png"};

struct ConversionOverOldOutput {
  explicit ConversionOverOldOutput(const std::string& outputName)
      : name(outputName), output(folder / outputName) {
    WriteBytes(input, SaveOf(PaletteDrawing(clWhite), clWhite));
    WriteBytes(output, old);
    ::chmod(output.c_str(), 0600);
  }
  void expectOldOutputAlone() const {
    EXPECT_EQ(ReadBytes(output), old) << name;
    EXPECT_EQ(NamesBesideOutput(folder), (std::vector<std::string>{"in.ico", name}));
  }

  TemporaryFolder folder;
  Bytes old = Bytes(700, 0x5A);
  std::string input = folder / "in.ico";
  std::string name;
  std::string output;
};

TEST(ConvertExecutable, FileSizeLimitIsAWriteErrorWithNoDebris) {
  for (const std::string name : kOutputNames) {
    ConversionOverOldOutput conversion(name);
    Launch launch;
    launch.prepare = [] {
      ::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it: the converter itself must ignore it
      const rlimit limit{100, 100};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Result result =
        RunExecutable(conversion.folder, {conversion.input, conversion.output}, launch);
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << name;
    conversion.expectOldOutputAlone();
  }
}

TEST(ConvertExecutable, FlushThatFailsIsAWriteErrorAndKeepsTheOldFile) {
  for (const std::string name : kOutputNames) {
    ConversionOverOldOutput conversion(name);
    Launch launch;
    launch.prepare = WithFileCalls("eio");
    const Result result =
        RunExecutable(conversion.folder, {conversion.input, conversion.output}, launch);
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << name;
    conversion.expectOldOutputAlone();
  }
}

// The converter is held in its write: its temporary file exists, owned and with its mode set.
// It is never readable more widely than the 0600 target; a signal then ends the converter,
// which removes it first.
TEST(ConvertExecutable, InterruptDuringTheWriteRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::string outputName : kOutputNames) {
      ConversionOverOldOutput conversion(outputName);
      int announce[2], go[2];
      ASSERT_EQ(::pipe(announce), 0);
      ASSERT_EQ(::pipe(go), 0);
      Launch launch;
      launch.prepare =
          WithFileCalls("hold:" + std::to_string(announce[1]) + ":" + std::to_string(go[0]));
      std::vector<std::string> duringTheWrite;
      mode_t temporaryMode = 0;
      const Result result = RunExecutable(
          conversion.folder, {conversion.input, conversion.output}, launch, [&](pid_t child) {
            ::close(announce[1]);
            char byte;
            if (::read(announce[0], &byte, 1) == 1) {
              duringTheWrite = NamesBesideOutput(conversion.folder);
              for (const std::string& name : duringTheWrite) {
                struct stat s {};
                if (name.starts_with("." + outputName + ".") &&
                    ::stat((conversion.folder / name).c_str(), &s) == 0)
                  temporaryMode = s.st_mode & 07777;
              }
            }
            ::kill(child, signal);
          });
      ::close(announce[0]);
      ::close(go[0]);
      ::close(go[1]);
      EXPECT_EQ(result.status, -signal) << strsignal(signal) << ", " << outputName;
      ASSERT_EQ(duringTheWrite.size(), 3u) << strsignal(signal) << ", " << outputName;
      EXPECT_TRUE(duringTheWrite[0].starts_with("." + outputName + ".")) << duringTheWrite[0];
      EXPECT_NE(temporaryMode, 0u);
      EXPECT_EQ(temporaryMode & ~0600u, 0u) << std::oct << temporaryMode;
      conversion.expectOldOutputAlone();
    }
  }
}

TEST(ConvertExecutable, HelpOrVersionThatCannotBeShownIsAnError) {
  TemporaryFolder folder;
  for (const char* option : {"--help", "--version"}) {
    Launch launch;
    launch.standardOutput = "/dev/full";
    const Result result = RunExecutable(folder, {option}, launch);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << option;
    const Result shown = RunExecutable(folder, {option});
    EXPECT_EQ(shown.status, 0) << option;
    EXPECT_NE(shown.out.find("icondraw-convert"), std::string::npos) << option;
  }
}

TEST(Convert, PathsInMessagesAreQuotedWithControlCharactersEscaped) {
  const Result result = RunInProcess({"/nonexist/\x1b[31mx\nfake.bmp", "/nonexist/o.ico"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "icondraw-convert: Cannot open file '/nonexist/'$'\\033''[31mx'$'\\n''fake.bmp'.\n");

  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"/plain/path-1_2.ico", "/plain/path-1_2.ico"},
      {"with space.ico", "'with space.ico'"},
      {"it's.ico", "'it'\\''s.ico'"},
      {"", "''"},
      {"k\xc3\xa9p.ico", "k\xc3\xa9p.ico"},  // UTF-8 as it is
      {"a\tb", "'a'$'\\t''b'"},
      {"\xff.ico", "$'\\377''.ico'"},         // not UTF-8
      {"x\xc2\x85y", "'x'$'\\302\\205''y'"},  // a C1 control character
      {"end\n", "'end'$'\\n'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuotedName(c.name), c.shown) << c.shown;
}

TEST(Convert, TransparentColourTakesUpperAndLowerCaseHex) {
  const Raster drawing = PaletteDrawing(clLime);
  TemporaryFolder folder;
  WriteBytes(folder / "in.bmp", BitmapOf(drawing));
  for (const std::string colour : {"00FF00", "00ff00", "00fF00"}) {
    const Result result =
        RunInProcess({"--transparent", colour, folder / "in.bmp", folder / "out.ico"});
    ASSERT_EQ(result.status, 0) << colour << result.err;
    EXPECT_EQ(ReadBytes(folder / "out.ico"), SaveOf(drawing, clLime)) << colour;
  }
}

}  // namespace

namespace {

// A folder of inputs and an output folder "out" for the batch form.
struct Batch {
  TemporaryFolder folder;
  std::string out = folder / "out";
  Raster drawing = PaletteDrawing(clWhite);

  Batch() { std::filesystem::create_directory(out); }
  std::string outFile(const std::string& name) const { return out + "/" + name; }
  std::vector<std::string> outNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(ConvertBatch, EachInputBecomesWhatTheSingleFormWritesUnderItsName) {
  Batch batch;
  std::filesystem::create_directory(batch.folder / "sub");
  const std::vector<std::string> inputs = {
      batch.folder / "saved.ico", batch.folder / "sub/Drawing.BMP", batch.folder / "two.dots.bmp"};
  WriteBytes(inputs[0], SaveOf(batch.drawing, clWhite));
  WriteBytes(inputs[1], BitmapOf(PaletteDrawing(clTeal)));
  WriteBytes(inputs[2], BitmapOf(batch.drawing));
  const std::vector<std::string> names = {"saved", "Drawing", "two.dots"};
  for (const std::string format : {"ico", "bmp", "png"}) {
    std::vector<std::string> args = {"--transparent", "008080",    "--to",
                                     format,          "--out-dir", batch.out};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Result result = RunInProcess(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const std::string single = batch.folder / ("single." + format);
      ASSERT_EQ(RunInProcess({"--transparent=008080", inputs[i], single}).status, 0);
      EXPECT_EQ(ReadBytes(batch.outFile(names[i] + "." + format)), ReadBytes(single)) << i;
    }
  }
  EXPECT_EQ(ReadBytes(batch.outFile("Drawing.ico")), SaveOf(PaletteDrawing(clTeal), clTeal));
  EXPECT_EQ(batch.outNames(),
            (std::vector<std::string>{"Drawing.bmp", "Drawing.ico", "Drawing.png", "saved.bmp",
                                      "saved.ico", "saved.png", "two.dots.bmp", "two.dots.ico",
                                      "two.dots.png"}));
}

TEST(ConvertBatch, FailingInputsAreReportedInOrderAndTheOthersConverted) {
  Batch batch;
  const Bytes saved = SaveOf(batch.drawing, clWhite);
  const Bytes old(700, 0x5A);
  WriteBytes(batch.folder / "first.ico", saved);
  WriteBytes(batch.folder / "short.bmp", Bytes{'B', 'M', 0, 0});
  WriteBytes(batch.folder / "picture.png", saved);
  WriteBytes(batch.folder / "last.bmp", BitmapOf(batch.drawing));
  std::filesystem::create_directory(batch.folder / "again");
  WriteBytes(batch.folder / "again/first.bmp", BitmapOf(batch.drawing));
  WriteBytes(batch.outFile("short.ico"), old);  // the failed input's old output

  const Result result = RunInProcess({"--to", "ico", "--out-dir", batch.out,
                                      batch.folder / "first.ico", batch.folder / "missing.ico",
                                      batch.folder / "short.bmp", batch.folder / "picture.png",
                                      batch.folder / "again/first.bmp", batch.folder / "last.bmp"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "icondraw-convert: Cannot open file " + (batch.folder / "missing.ico") + ".\n" +
                "icondraw-convert: " + (batch.folder / "short.bmp") + ": Stream read error.\n" +
                "icondraw-convert: " + (batch.folder / "picture.png") +
                ": Unknown picture file extension (.PNG)\n" + "icondraw-convert: not converting " +
                (batch.folder / "again/first.bmp") + ": its output " + batch.outFile("first.ico") +
                " is that of " + (batch.folder / "first.ico") + ".\n");
  EXPECT_EQ(ReadBytes(batch.outFile("first.ico")), saved);
  EXPECT_EQ(ReadBytes(batch.outFile("last.ico")), saved);
  EXPECT_EQ(ReadBytes(batch.outFile("short.ico")), old);
  EXPECT_EQ(batch.outNames(), (std::vector<std::string>{"first.ico", "last.ico", "short.ico"}));
}

TEST(ConvertBatch, OutputsKeepTheirIdentityAndUnwritableOnesAreLeftAlone) {
  Batch batch;
  const Bytes old(700, 0x5A);
  const Bytes saved = SaveOf(batch.drawing, clWhite);
  for (const std::string name : {"kept", "linked", "readonly"})
    WriteBytes(batch.folder / (name + ".ico"), saved);
  WriteBytes(batch.outFile("kept.ico"), old);
  ::chmod(batch.outFile("kept.ico").c_str(), 0640);
  WriteBytes(batch.outFile("linked.ico"), old);
  std::filesystem::create_hard_link(batch.outFile("linked.ico"), batch.folder / "other-link");
  WriteBytes(batch.outFile("readonly.ico"), old);
  ::chmod(batch.outFile("readonly.ico").c_str(), 0444);
  const bool privileged = ::geteuid() == 0;  // root may write a read-only file

  const Result result =
      RunInProcess({"--to", "ico", "--out-dir", batch.out, batch.folder / "kept.ico",
                    batch.folder / "linked.ico", batch.folder / "readonly.ico"});
  EXPECT_EQ(ReadBytes(batch.outFile("kept.ico")), saved);
  struct stat kept {};
  ASSERT_EQ(::stat(batch.outFile("kept.ico").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(batch.folder / "other-link"), saved);  // written in place, still linked
  if (privileged) {
    EXPECT_EQ(result.status, 0) << result.err;
  } else {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "icondraw-convert: Cannot create file " + batch.outFile("readonly.ico") + ".\n");
    EXPECT_EQ(ReadBytes(batch.outFile("readonly.ico")), old);
  }
  EXPECT_EQ(batch.outNames(), (std::vector<std::string>{"kept.ico", "linked.ico", "readonly.ico"}));
}

TEST(ConvertBatch, BadArgumentsAreAUsageErrorAndWriteNothing) {
  Batch batch;
  const std::string input = batch.folder / "in.ico";
  WriteBytes(input, SaveOf(batch.drawing, clWhite));
  const std::vector<std::vector<std::string>> cases = {
      {"--to", "ico", "--out-dir", batch.out},  // no input
      {"--to", "gif", "--out-dir", batch.out, input},
      {"--to=", "--out-dir", batch.out, input},
      {"--out-dir", batch.out, input},
      {"--to", "bmp", input, batch.folder / "x.bmp"},
      {"--to", "ico", "--out-dir=", input},
      {input, "--to", "ico", "--out-dir"},
  };
  for (const auto& args : cases) {
    const Result result = RunInProcess(args);
    EXPECT_EQ(result.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(result.err.rfind("icondraw-convert: ", 0), 0u);
    EXPECT_NE(result.err.find("Try 'icondraw-convert --help'"), std::string::npos);
    EXPECT_EQ(batch.outNames(), std::vector<std::string>{});
    EXPECT_EQ(batch.folder.names(), (std::vector<std::string>{"in.ico", "out"}));
  }
}

// More inputs than one write takes, through the real executable; a failing flush fails every
// output and leaves the old ones; an interrupt while the third temporary file is written
// removes all three.
TEST(ConvertBatchExecutable, ManyFilesFailedFlushesAndInterrupts) {
  Batch batch;
  const Bytes saved = SaveOf(batch.drawing, clWhite);
  std::vector<std::string> args = {"--to", "ico", "--out-dir", batch.out};
  std::vector<std::string> expectedNames;
  for (int i = 0; i < 150; ++i) {
    const std::string name = "in" + std::to_string(i);
    WriteBytes(batch.folder / (name + ".ico"), saved);
    args.push_back(batch.folder / (name + ".ico"));
    expectedNames.push_back(name + ".ico");
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  const Bytes old(700, 0x5A);
  const auto resetOutputs = [&] {
    for (const std::string& name : expectedNames)
      WriteBytes(batch.outFile(name), old);
  };

  Launch failingFlush;
  failingFlush.prepare = WithFileCalls("eio");
  resetOutputs();
  Result result = RunExecutable(batch.folder, args, failingFlush);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err.find("icondraw-convert: " + batch.outFile("in0.ico") + ": Stream write error.\n"),
      0u);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 150);
  EXPECT_EQ(batch.outNames(), expectedNames);
  for (const std::string& name : expectedNames)
    EXPECT_EQ(ReadBytes(batch.outFile(name)), old) << name;

  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    resetOutputs();
    int announce[2], go[2];
    ASSERT_EQ(::pipe(announce), 0);
    ASSERT_EQ(::pipe(go), 0);
    Launch launch;
    launch.prepare =
        WithFileCalls("hold:" + std::to_string(announce[1]) + ":" + std::to_string(go[0]) + ":3");
    std::size_t temporaries = 0;
    result = RunExecutable(batch.folder, args, launch, [&](pid_t child) {
      ::close(announce[1]);
      char byte;
      if (::read(announce[0], &byte, 1) == 1)
        for (const std::string& name : batch.outNames())
          temporaries += name.starts_with(".in") && name.ends_with(".tmp");
      ::kill(child, signal);
    });
    ::close(announce[0]);
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(result.status, -signal) << strsignal(signal);
    EXPECT_EQ(temporaries, 3u) << strsignal(signal);
    EXPECT_EQ(batch.outNames(), expectedNames) << strsignal(signal);
    for (const std::string& name : expectedNames)
      ASSERT_EQ(ReadBytes(batch.outFile(name)), old) << name;
  }

  result = RunExecutable(batch.folder, args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(batch.outNames(), expectedNames);
  for (const std::string& name : expectedNames)
    EXPECT_EQ(ReadBytes(batch.outFile(name)), saved) << name;
}

}  // namespace
