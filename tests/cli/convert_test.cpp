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
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/converter_runs.h"
#include "cli/messages.h"
#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/dib/dib.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_writer.h"
#include "picture/composition.h"
#include "pipeline/open_picture.h"
#include "support/accounts.h"
#include "support/captured_console.h"
#include "support/file_builders.h"
#include "support/png_builder.h"
#include "support/rgba_picture.h"
#include "support/temporary_folder.h"

namespace {

using converter_runs::BitmapOf;
using converter_runs::Bytes;
using converter_runs::Launch;
using converter_runs::PaletteDrawing;
using converter_runs::Result;
using converter_runs::RunExecutable;
using converter_runs::RunInProcess;
using converter_runs::SaveOf;
using converter_runs::WithFileCalls;

// Decodes an output with Qt, which shares no code with the converter's own writers. The result is
// brought to ARGB32 so that pixel() compares directly with qRgb and qRgba values; a 24-bit bitmap
// then has alpha 255 throughout. A failed read gives a null image of size 0 × 0, so callers check
// for null or for the size before they look at pixels.
QImage ReadWithQt(const std::string& path, const char* format) {
  QImageReader reader(QString::fromStdString(path), format);
  QImage image = reader.read();
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

TEST(Convert, HelpGoesToStandardOutput) {
  const Result result = RunInProcess({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(
      result.out.find("Usage: icondraw-convert [--transparent RRGGBB] [--scale N] INPUT OUTPUT"),
      std::string::npos);
  EXPECT_EQ(result.err, "");
}

// Any exception is reported and ends the run with status 1: here the one a console throws when
// the help is written to it.
TEST(Convert, AnExceptionIsReportedWithItsText) {
  // Only output() is overridden: the inherited error stream still captures text, which is what
  // lets the test read the report after the failure. RunConvert is called directly because this
  // test has to supply its own console.
  struct ConsoleThatThrows : CapturedConsole {
    bool output(std::string_view) override { throw std::runtime_error("the console is gone"); }
  } console;
  EXPECT_EQ(RunConvert({"--help"}, console), 1);
  // The exception's text has no full stop of its own; the report puts the program's name before it
  // and a full stop after it.
  EXPECT_EQ(console.err, "icondraw-convert: the console is gone.\n");
}

// Both forms: a usage message, status 2, and nothing written.
TEST(Convert, BadArgumentsAreAUsageErrorAndWriteNothing) {
  TemporaryFolder folder;
  const std::string input = folder / "in.ico";
  // The input is a valid icon, so a usage error below comes from the arguments and not from a file
  // that could not be read.
  WriteBytes(input, SaveOf(PaletteDrawing(clWhite), clWhite));
  const std::string output = folder / "out.ico";
  const std::string outDir = folder / "out";
  // The output folder exists and starts empty, so the batch cases cannot fail for want of it, and
  // anything written into it is noticed.
  std::filesystem::create_directory(outDir);
  // The cases cover missing and surplus paths, options left without a value, malformed values,
  // unknown options and the two forms mixed. In {"--transparent", input, output} the option takes
  // the input path as its value, which leaves a single path as well as a bad colour. For --scale,
  // 0 and 65 sit just outside the range, and 99999999999 does not fit in 32 bits, so an
  // overflowing number must be refused and not wrapped into range.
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
      {"--to", "ico", "--out-dir", outDir},  // no input
      {"--to", "gif", "--out-dir", outDir, input},
      {"--to=", "--out-dir", outDir, input},
      {"--out-dir", outDir, input},
      {"--to", "bmp", input, folder / "x.bmp"},
      {"--to", "ico", "--out-dir=", input},
      {input, "--to", "ico", "--out-dir"},
      // --scale: from 1 to 64, and not for an icon.
      {"--scale", "2", input, output},
      {"--scale=1", input, folder / "OUT.ICO"},
      {"--scale", "2", "--to", "ico", "--out-dir", outDir, input},
      {"--scale", "0", input, folder / "out.png"},
      {"--scale", "65", input, folder / "out.png"},
      {"--scale=-2", input, folder / "out.bmp"},
      {"--scale", "+2", input, folder / "out.bmp"},
      {"--scale", "2x", input, folder / "out.bmp"},
      {"--scale", "1.5", input, folder / "out.png"},
      {"--scale", "99999999999", input, folder / "out.png"},
      {"--scale=", input, folder / "out.png"},
      {input, folder / "out.png", "--scale"},
      {"--scale", "100", "--to", "png", "--out-dir", outDir, input},
  };
  for (const auto& args : cases) {
    const Result result = RunInProcess(args);
    // The arguments joined into one string label each expectation, since the loop alone would not
    // show which case failed.
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    EXPECT_EQ(result.status, 2) << joined;
    // rfind with start position 0 can match only at the very beginning, so this tests a prefix:
    // the message has to open with the program's name.
    EXPECT_EQ(result.err.rfind("icondraw-convert: ", 0), 0u) << joined;
    EXPECT_NE(result.err.find("Try 'icondraw-convert --help'"), std::string::npos) << joined;
    EXPECT_EQ(result.out, "") << joined;
    // The folder listing is compared whole, so an output or temporary file under any name shows
    // up, not just one under the name given in the arguments.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.ico", "out"})) << joined;
    EXPECT_TRUE(std::filesystem::is_empty(outDir)) << joined;
  }
}

// An icon that Save wrote is a fixed point of the conversion: decoding and encoding it again gives
// identical bytes. Other tests lean on this when they compare an icon output with its own input.
// The mixed-case names check that the output format is chosen from the extension without regard to
// case.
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
  // 008080 is teal written as red, green, blue. The colour has to match the bitmap's ground
  // exactly, since it decides which cells become transparent in the icon.
  const Result result =
      RunInProcess({"--transparent", "008080", folder / "in.bmp", folder / "out.ico"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "out.ico"), SaveOf(drawing, clTeal));
}

TEST(Convert, BitmapOutputIsTheDrawingAs24BitsBottomUp) {
  // An icon with a transparent left half, drawn over lime.
  IconImage image{Raster(32, 32, clWhite), Raster(32, 32, clBlack)};
  image.mask.brush.colour = clBlack;
  // White in the mask marks a transparent cell. The mask starts white everywhere, so painting
  // columns 16 to 31 black makes the right half opaque and leaves columns 0 to 15 transparent.
  image.mask.fillRect(16, 0, 32, 32);
  // Only the opaque half gets palette colours. The index (x + y) % 16 runs through all 16 entries
  // in every row, so an error in a single colour or a shifted row is caught.
  for (int y = 0; y < 32; ++y)
    for (int x = 16; x < 32; ++x)
      image.colour.setPixel(x, y, kStandardPalette[(x + y) % 16]);
  TemporaryFolder folder;
  WriteBytes(folder / "in.ico", EncodeIconFile(image));

  const Result result =
      RunInProcess({"--transparent=00ff00", folder / "in.ico", folder / "out.bmp"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Bytes written = ReadBytes(folder / "out.bmp");
  // 54 bytes of headers and 32 rows of 32 × 3 = 96 bytes give 54 + 3072 = 3126. A row of 96 bytes
  // is already a multiple of four, so there is no row padding to count.
  ASSERT_EQ(written.size(), 3126u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{'B', 'M'}));
  EXPECT_EQ(written[28], 24);  // bits per pixel
  EXPECT_EQ(written[22], 32);  // positive height: bottom-up
  // The top-left pixel (lime) is stored in the last row, blue, green, red.
  EXPECT_EQ(Bytes(written.begin() + 54 + 31 * 96, written.begin() + 54 + 31 * 96 + 3),
            (Bytes{0x00, 0xFF, 0x00}));

  // The bytes checked so far fix the layout at a few places; reading the file with Qt then checks
  // every pixel through an independent decoder.
  const QImage read = ReadWithQt(folder / "out.bmp", "bmp");
  ASSERT_FALSE(read.isNull());
  ASSERT_EQ(read.size(), QSize(32, 32));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Bitmaps carry no transparency here, so transparent cells come out in the colour given with
      // --transparent: lime for x below 16, the icon's own colour from there on.
      const Colour expected = x < 16 ? clLime : image.colour.pixel(x, y);
      EXPECT_EQ(read.pixel(x, y), qRgb(RedOf(expected), GreenOf(expected), BlueOf(expected)))
          << x << "," << y;
    }
  }
}

// The picture ImageMagick's convert reads from the PNG at `path`, as 8-bit RGBA rows; empty
// when it fails.
Bytes RgbaReadByImageMagick(const std::string& path) {
  // popen hands the command to a shell, so the path has to be quoted to arrive as one argument.
  // The png: prefix makes ImageMagick decode the file as a PNG whatever its name, and rgba:- sends
  // bare samples, without a header, to standard output.
  const std::string command = "convert " + QuotedName("png:" + path, true) + " -depth 8 rgba:-";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  Bytes rgba;
  std::uint8_t buffer[4096];
  // Reads until fread returns 0, which stands for both end of data and a read error. The last
  // block may be short, so only the n bytes just read are appended.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    rgba.insert(rgba.end(), buffer, buffer + n);
  // The exit status is known only once the pipe is closed. A failing command may already have
  // printed part of the picture, so its bytes are dropped and callers see an empty result, which
  // fails their size check.
  return ::pclose(pipe) == 0 ? rgba : Bytes{};
}

// The shell's command -v finds the program without running it. Its output is discarded, as only
// the exit status matters.
bool ImageMagickPresent() {
  return std::system("command -v convert >/dev/null 2>&1") == 0;
}

// An icon whose one 32 × 32 image is a PNG with some pixels transparent.
Bytes IconHoldingPng() {
  png_builder::PngFields png;
  png.width = png.height = 32;
  // Samples go in row by row as red, green, blue, alpha. Red and green reach at most 31 × 8 = 248,
  // so they stay within 8 bits, and alpha is 0 wherever x + y is a multiple of 5, as at (0, 0) and
  // (3, 2), and 255 elsewhere.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      png.samples.insert(png.samples.end(), {std::uint16_t(x * 8), std::uint16_t(y * 8), 77,
                                             std::uint16_t((x + y) % 5 == 0 ? 0 : 255)});
  return file_builders::BuildIco({file_builders::Entry(png_builder::BuildPng(png), 0)});
}

TEST(Convert, PngOutputIsTheOpenedDrawingAsImageMagickReadsIt) {
  // Without the program there is nothing to compare with, so the test is reported as skipped and
  // not as passed.
  if (!ImageMagickPresent()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // An icon whose mask is opaque everywhere, in the palette's colours but white.
  IconImage opaque{Raster(32, 32, clBlack), Raster(32, 32)};
  // The remainder by 15 never reaches the last palette entry, white. White is the transparent
  // colour for this icon, so a white cell would spoil the case that expects no transparent cell.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      opaque.colour.setPixel(x, y, kStandardPalette[(3 * x + y) % 15]);
  // A bitmap in colours of its own, some of them white.
  Raster colours(32, 32);
  // Cells where x × y is a multiple of 7, which includes row 0 and column 0, keep the raster's
  // white. A painted cell cannot be white by accident: its red is at most 31 × 8 + 1 = 249.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x * y) % 7 != 0) colours.setPixel(x, y, RGBColour(x * 8 + 1, 255 - y * 3, x ^ y));
  // One conversion to PNG. The extension in name decides how the input is read, and transparent is
  // both passed on the command line and used to work out the expected cells. someTransparent
  // states whether any transparent cell should occur, so a case cannot pass merely because it
  // never met one.
  struct Source {
    const char* what;
    std::string name;
    Bytes bytes;
    Colour transparent;
    bool someTransparent;
  };
  // The same bytes appear with different transparent colours to show that the colour, and not the
  // file alone, decides what becomes transparent. clFuchsia ^ 0x010101 flips the lowest bit of
  // each channel, a near miss that must not match fuchsia. The 20 × 12 bitmap covers 240 of the
  // 1024 cells; the other 784 are filled with black, so they are opaque when lime is transparent
  // and transparent when black is.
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
      {"20 × 12 bitmap, the cells it leaves black and opaque", "f.bmp",
       BitmapOf(Raster(20, 12, clRed)), clLime, false},
      {"20 × 12 bitmap, black the transparent colour", "f.bmp", BitmapOf(Raster(20, 12, clRed)),
       clBlack, true},
  };
  TemporaryFolder folder;
  for (const Source& source : sources) {
    const std::string input = folder / source.name;
    WriteBytes(input, source.bytes);
    // Six hexadecimal digits and the terminating zero. The option takes red first, so the channels
    // are taken out one by one; printing the Colour value itself would tie the text to its
    // internal byte order.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", RedOf(source.transparent),
                  GreenOf(source.transparent), BlueOf(source.transparent));
    const std::string output = folder / "out.png";
    const Result result = RunInProcess({"--transparent", hex, input, output});
    ASSERT_EQ(result.status, 0) << source.what << ": " << result.err;
    const Bytes png = ReadBytes(output);
    // IHDR: 32 × 32, 8 bits, colour type 6 (RGBA), not interlaced.
    ASSERT_GE(png.size(), 33u) << source.what;
    // A PNG begins with an 8-byte signature and a 4-byte chunk length, so the IHDR name starts at
    // byte 12 and its 13 bytes of data end at byte 28. The checksum that follows brings the size
    // to the 33 bytes asserted above, which keeps this range inside the vector.
    EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 29),
              (Bytes{'I', 'H', 'D', 'R', 0, 0, 0, 32, 0, 0, 0, 32, 8, 6, 0, 0, 0}))
        << source.what;

    // The expected cells come from the function that opens pictures, given the same file and
    // colour. The test therefore states that the converter and Open agree, and not merely that the
    // PNG is well formed.
    const Raster cells = ReadPictureForOpen(input, source.transparent).picture;
    const Bytes rgba = RgbaReadByImageMagick(output);
    // Four bytes for each of 32 × 32 cells, 4096 in all. This has to be an ASSERT, because the
    // loop indexes rgba without further checks.
    ASSERT_EQ(rgba.size(), 32u * 32 * 4) << source.what;
    int transparentCells = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const std::uint8_t* p = &rgba[(y * 32 + x) * 4];
        const Colour cell = cells.pixel(x, y);
        // For a transparent cell only the alpha is compared, so the colour stored beneath it is
        // left open. An opaque cell has to match in all four channels, with alpha exactly 255.
        if (cell == source.transparent) {
          ++transparentCells;
          EXPECT_EQ(p[3], 0) << source.what << " at " << x << "," << y;
        } else {
          EXPECT_EQ(RGBColour(p[0], p[1], p[2]), cell) << source.what << " at " << x << "," << y;
          EXPECT_EQ(p[3], 255) << source.what << " at " << x << "," << y;
        }
      }
    }
    // Ties the count to the table, which catches an input in which Open itself finds no
    // transparent cell where there should be some, or the reverse.
    EXPECT_EQ(transparentCells > 0, source.someTransparent) << source.what;
  }
  // The extension in any case, as for the other formats.
  WriteBytes(folder / "in.bmp", BitmapOf(PaletteDrawing(clWhite)));
  ASSERT_EQ(RunInProcess({folder / "in.bmp", folder / "out.png"}).status, 0);
  for (const std::string name : {"OUT.PNG", "out2.Png"}) {
    ASSERT_EQ(RunInProcess({folder / "in.bmp", folder / name}).status, 0) << name;
    // The lower-case output is the reference: a different spelling of the extension must not
    // change a byte.
    EXPECT_EQ(ReadBytes(folder / name), ReadBytes(folder / "out.png")) << name;
  }
}

TEST(Convert, FailuresNameTheErrorWriteNothingAndKeepTheOldOutput) {
  TemporaryFolder folder;
  const Bytes old = SaveOf(PaletteDrawing(clWhite), clWhite);
  const std::string output = folder / "out.ico";
  // A good icon from earlier stands at the output path, so a run that truncated or replaced it
  // before failing would be seen.
  WriteBytes(output, old);
  WriteBytes(folder / "picture.png", old);  // an icon's bytes
  WriteBytes(folder / "short.bmp", Bytes{'B', 'M', 0, 0});
  WriteBytes(folder / "good.bmp", BitmapOf(PaletteDrawing(clWhite)));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The cases fail at different stages. picture.gif does not exist, yet the error concerns its
  // extension, so the extension is judged before the file is opened. picture.png exists with the
  // wrong contents, which shows that the reader follows the extension and not the bytes. The four
  // bytes of short.bmp end inside the file header. Paths are expected without quotes, which holds
  // as long as the temporary folder's path needs none.
  const Case cases[] = {
      {{folder / "missing.ico", output}, "Cannot open file " + (folder / "missing.ico") + "."},
      {{folder / "picture.png", output}, "PNG image is not valid."},
      {{folder / "picture.gif", output}, "Unknown picture file extension (.GIF)"},
      {{folder / "short.bmp", output}, "Stream read error."},
      {{folder / "good.bmp", folder / "no/such/folder.ico"},
       "Cannot create file " + (folder / "no/such/folder.ico") + "."},
  };
  for (const Case& c : cases) {
    const Result result = RunInProcess(c.args);
    EXPECT_EQ(result.status, 1) << c.error;
    EXPECT_EQ(result.err, "icondraw-convert: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    // Checked after every case: the cases share one folder, so damage done by one would otherwise
    // be blamed on a later one.
    EXPECT_EQ(ReadBytes(output), old);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"good.bmp", "out.ico", "picture.png", "short.bmp"}));
  }
}

// The drawing the --scale tests convert: red in the top-left cell, the transparent white in the
// next, blue in the bottom-right cell, lime along the diagonal, teal elsewhere.
Colour ScaledCell(int cx, int cy) {
  // The corner tests must come before the diagonal test, since (0, 0) and (31, 31) also satisfy cx
  // == cy and would come out lime. Each corner has a colour found nowhere else, so a flipped or
  // shifted picture cannot match.
  if (cx == 0 && cy == 0) return clRed;
  if (cx == 1 && cy == 0) return clWhite;
  if (cx == 31 && cy == 31) return clBlue;
  return cx == cy ? clLime : clTeal;
}

// Whether `image` is the drawing of ScaledCell enlarged `scale` times: every pixel its cell's
// colour, the white cell at alpha 0 when `withAlpha`, every other opaque.
::testing::AssertionResult IsScaledDrawing(const QImage& image, int scale, bool withAlpha) {
  // The size comes first because the loops run over the image's own dimensions: a null or smaller
  // image would otherwise pass with few pixels compared, or none.
  if (image.size() != QSize(32 * scale, 32 * scale))
    return ::testing::AssertionFailure()
           << "size " << image.width() << " × " << image.height() << ", want " << 32 * scale;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Integer division maps a pixel to its cell. At scale 7, pixels 0 to 6 give cell 0 and
      // pixels 7 to 13 give cell 1.
      const Colour cell = ScaledCell(x / scale, y / scale);
      // Reads as (withAlpha && cell == clWhite) ? 0 : 255. The comparison below covers all
      // channels, so the transparent cell must still hold white under its alpha of 0; in a bitmap
      // it is plain opaque white.
      const int alpha = withAlpha && cell == clWhite ? 0 : 255;
      const QRgb want = qRgba(RedOf(cell), GreenOf(cell), BlueOf(cell), alpha);
      // Stops at the first difference. At scale 7 there are 224 × 224 = 50176 pixels, and an
      // expectation for each would bury the useful message.
      if (image.pixel(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                             << image.pixel(x, y) << ", want " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(Convert, ScaleWritesEachCellAsABlockOfItsColourInBothForms) {
  Raster drawing(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      drawing.setPixel(x, y, ScaledCell(x, y));
  TemporaryFolder folder;
  const std::string input = folder / "drawing.bmp";
  WriteBytes(input, BitmapOf(drawing));
  // A few pixels fixed by hand, from the PNG at scale 3 (RGBA) and the bitmap at scale 2.
  ASSERT_EQ(RunInProcess({"--scale", "3", input, folder / "x3.png"}).status, 0);
  const QImage x3 = ReadWithQt(folder / "x3.png", "png");
  ASSERT_EQ(x3.size(), QSize(96, 96));
  // At scale 3, cell (1, 0) covers x from 3 to 5 and y from 0 to 2, so the pixels below test both
  // ends of a block and its neighbours. Pixel (6, 0) belongs to the next cell, which is teal, (3,
  // 3) to lime cell (1, 1), and (92, 95) to cell (30, 31), just left of the blue corner.
  EXPECT_EQ(x3.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(x3.pixel(2, 2), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(x3.pixel(3, 0)), 0);
  EXPECT_EQ(qAlpha(x3.pixel(5, 2)), 0);
  EXPECT_EQ(x3.pixel(6, 0), qRgba(0, 0x80, 0x80, 255));
  EXPECT_EQ(x3.pixel(3, 3), qRgba(0, 255, 0, 255));
  EXPECT_EQ(x3.pixel(93, 93), qRgba(0, 0, 255, 255));
  EXPECT_EQ(x3.pixel(95, 95), qRgba(0, 0, 255, 255));
  EXPECT_EQ(x3.pixel(92, 95), qRgba(0, 0x80, 0x80, 255));
  ASSERT_EQ(RunInProcess({"--scale=2", input, folder / "x2.bmp"}).status, 0);
  const Bytes bitmap = ReadBytes(folder / "x2.bmp");
  ASSERT_EQ(bitmap.size(), 54u + 64 * 64 * 3);
  // Bottom-up rows of blue, green, red: the first stored row is the bottom one.
  EXPECT_EQ(Bytes(bitmap.begin() + 54 + 62 * 3, bitmap.begin() + 54 + 64 * 3),
            (Bytes{0xFF, 0, 0, 0xFF, 0, 0}));
  // The top row of the picture is the last one stored, at 54 + 63 × 192. Its first three pixels
  // are red, red and white: cell (0, 0) fills two pixels, and the transparent cell begins at the
  // third. White is stored as such because this format has no alpha here.
  EXPECT_EQ(Bytes(bitmap.begin() + 54 + 63 * 192, bitmap.begin() + 54 + 63 * 192 + 9),
            (Bytes{0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  // Every pixel, at several scales, in both forms.
  for (const int scale : {1, 2, 7}) {
    const std::string factor = std::to_string(scale);
    for (const std::string format : {"png", "bmp"}) {
      const std::string single = folder / ("single." + format);
      const Result result = RunInProcess({"--scale", factor, input, single});
      ASSERT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(IsScaledDrawing(ReadWithQt(single, format.c_str()), scale, format == "png"))
          << format << " at scale " << scale;
      // Every combination gets an output folder of its own, such as batch7png, so a file left by
      // an earlier round cannot stand in for one the batch failed to write.
      const std::string outDir = folder / ("batch" + factor + format);
      std::filesystem::create_directory(outDir);
      ASSERT_EQ(
          RunInProcess({"--to", format, "--scale=" + factor, "--out-dir", outDir, input}).status,
          0);
      // The single output has just been checked pixel by pixel, so equal bytes are enough to prove
      // the batch output. The batch form names it from the input: drawing.bmp becomes drawing.png.
      EXPECT_EQ(ReadBytes(outDir + "/drawing." + format), ReadBytes(single))
          << format << " at scale " << scale;
    }
  }
  // The largest: 2048 × 2048.
  ASSERT_EQ(RunInProcess({"--scale", "64", input, folder / "x64.png"}).status, 0);
  const QImage x64 = ReadWithQt(folder / "x64.png", "png");
  ASSERT_EQ(x64.size(), QSize(2048, 2048));
  // With blocks of 64 pixels, (63, 63) is the last pixel of cell (0, 0) and (64, 63) lies in the
  // transparent cell beside it. 1984 = 31 × 64 is where the blue corner starts, so 1983 still
  // belongs to column 30.
  EXPECT_EQ(x64.pixel(63, 63), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(x64.pixel(64, 63)), 0);
  EXPECT_EQ(x64.pixel(1984, 1984), qRgba(0, 0, 255, 255));
  EXPECT_EQ(x64.pixel(1983, 2047), qRgba(0, 0x80, 0x80, 255));
  // Scale 1 is the output without --scale.
  ASSERT_EQ(RunInProcess({"--scale", "1", input, folder / "one.png"}).status, 0);
  ASSERT_EQ(RunInProcess({input, folder / "plain.png"}).status, 0);
  EXPECT_EQ(ReadBytes(folder / "one.png"), ReadBytes(folder / "plain.png"));
}

TEST(Convert, PngInputIsReadAsOpenReadsIt) {
  // 64 × 64: each cell two by two pixels, its top row opaque (alphas 255 and 128), its bottom row
  // transparent (127 and 0); cells on the diagonal wholly transparent.
  const auto pixel = [](int x, int y) {
    // Indexed by row, then column, within the cell: (y % 2) × 2 + x % 2. The values 128 and 127
    // lie on either side of the point where a pixel starts to count as opaque.
    static constexpr std::uint8_t kAlphas[] = {255, 128, 127, 0};
    const bool diagonal = x / 2 == y / 2;
    return rgba_picture::Rgba{std::uint8_t(x * 4), std::uint8_t(y * 4), 9,
                              diagonal ? std::uint8_t(0) : kAlphas[(y % 2) * 2 + x % 2]};
  };
  TemporaryFolder folder;
  const Bytes png = rgba_picture::PngOf(rgba_picture::Made(64, 64, pixel));
  // The cells: the average of each cell's top row, (8 cx + 2, 8 cy, 9), the diagonal transparent.
  Raster cells(32, 32, clWhite);
  // In cell (cx, cy) the opaque pixels have red 8cx and 8cx + 4, averaging 8cx + 2, and share
  // green 8cy. The average is not weighted by alpha: weights of 255 and 128 would pull red below
  // 8cx + 2. Two opaque pixels out of four also suffice to make the whole cell opaque.
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      if (cx != cy) cells.setPixel(cx, cy, RGBColour(8 * cx + 2, 8 * cy, 9));
  for (const std::string name : {"in.png", "IN2.PNG", "in3.Png"}) {
    WriteBytes(folder / name, png);
    ASSERT_EQ(RunInProcess({folder / name, folder / "out.ico"}).status, 0) << name;
    // No --transparent option is given, and white is expected to be the transparent colour, so
    // this also pins down the default.
    EXPECT_EQ(ReadBytes(folder / "out.ico"), SaveOf(cells, clWhite)) << name;
    ASSERT_EQ(RunInProcess({folder / name, folder / "out.bmp"}).status, 0) << name;
    EXPECT_EQ(ReadBytes(folder / "out.bmp"), EncodeBitmap24(cells)) << name;
  }
  // In the batch too, beside an icon.
  WriteBytes(folder / "icon.ico", SaveOf(PaletteDrawing(clWhite), clWhite));
  std::filesystem::create_directory(folder / "out");
  // Inputs of different kinds may share a batch: each is read according to its own extension,
  // while --to alone fixes the format of the outputs.
  const Result batch = RunInProcess(
      {"--to", "bmp", "--out-dir", folder / "out", folder / "in.png", folder / "icon.ico"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(ReadBytes(folder / "out/in.bmp"), EncodeBitmap24(cells));
  EXPECT_EQ(ReadBytes(folder / "out/icon.bmp"), EncodeBitmap24(PaletteDrawing(clWhite)));
}

TEST(Convert, InputAndOutputMayBeTheSameFile) {
  TemporaryFolder folder;
  const Raster drawing = PaletteDrawing(clWhite);
  WriteBytes(folder / "same.bmp", BitmapOf(drawing));
  // The converter must have read the input completely before it replaces it. The second conversion
  // then reads the rewritten file, so a truncated or altered bitmap would show in the icon.
  ASSERT_EQ(RunInProcess({folder / "same.bmp", folder / "same.bmp"}).status, 0);
  const Result result = RunInProcess({folder / "same.bmp", folder / "same.ico"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "same.ico"), SaveOf(drawing, clWhite));
}

TEST(ConvertExecutable, RunsAsAProgram) {
  TemporaryFolder folder;
  const Bytes saved = SaveOf(PaletteDrawing(clWhite), clWhite);
  WriteBytes(folder / "in.ico", saved);

  // Covers the three exit statuses through a real process: 0 for a conversion and for help, 1 for
  // a missing input, 2 for a missing output argument. The failed run names the same output as the
  // successful one, which has to survive it.
  Result result = RunExecutable({folder / "in.ico", folder / "out.ico"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "out.ico"), saved);

  result = RunExecutable({folder / "missing.ico", folder / "out.ico"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "icondraw-convert: Cannot open file " + (folder / "missing.ico") + ".\n");
  EXPECT_EQ(ReadBytes(folder / "out.ico"), saved);

  result = RunExecutable({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Usage: icondraw-convert"), std::string::npos);

  result = RunExecutable({folder / "in.ico"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("icondraw-convert: "), std::string::npos);
}

}  // namespace

namespace {

// Every format the converter writes: the safe writing below holds for each.
const char* const kOutputNames[] = {"out.ico", "out.bmp", "out.png"};

// Sets up a valid icon to convert and an old output to protect. The members are initialised in the
// order declared, so folder has to come first: input and output are paths inside it.
struct ConversionOverOldOutput {
  TemporaryFolder folder;
  // 700 equal bytes that form no picture file, so old contents cannot be mistaken for a finished
  // or half-written output.
  Bytes old = Bytes(700, 0x5A);
  std::string input = folder / "in.ico";
  std::string output;

  explicit ConversionOverOldOutput(const std::string& outputName = "out.ico")
      : output(folder / outputName) {
    WriteBytes(input, SaveOf(PaletteDrawing(clWhite), clWhite));
    WriteBytes(output, old);
    ::chmod(output.c_str(), 0600);
  }
  // Checks two things at once: the old bytes are still there, and the folder holds nothing but the
  // input and the output, so no temporary file was left. The list is given in sorted order, which
  // holds because every output name used here begins with a letter after i.
  void expectOldOutputAlone() const {
    EXPECT_EQ(ReadBytes(output), old);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"in.ico", output.substr(output.rfind('/') + 1)}));
  }
};

TEST(ConvertExecutable, FileSizeLimitIsAWriteErrorWithNoDebris) {
  for (const std::string name : kOutputNames) {
    ConversionOverOldOutput conversion(name);
    Launch launch;
    launch.prepare = [] {
      ::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it: the converter itself must ignore it
      // Both the soft and the hard limit are 100 bytes, less than any of the three formats needs.
      // With SIGXFSZ ignored the write beyond the limit fails with an error that can be reported;
      // with its default action the signal would end the process, and the status would not be 1.
      const rlimit limit{100, 100};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Result result = RunExecutable({conversion.input, conversion.output}, launch);
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << name;
    conversion.expectOldOutputAlone();
  }
}

// Over an old output, and through a dangling link: the old file stays, the link stays dangling,
// and no temporary file is left.
TEST(ConvertExecutable, FlushThatFailsIsAWriteErrorAndKeepsTheOldFile) {
  for (const std::string name : kOutputNames) {
    ConversionOverOldOutput conversion(name);
    const Result result =
        RunExecutable({conversion.input, conversion.output}, WithFileCalls("eio"));
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << name;
    conversion.expectOldOutputAlone();
  }

  ConversionOverOldOutput conversion;
  Result result = RunExecutable({conversion.input, conversion.output}, WithFileCalls("eio"));
  const std::string link = conversion.folder / "link.ico";
  // The link's target is a relative name, so it resolves inside the same folder, where no
  // named.ico exists. Writing through the link would have to create that file.
  std::filesystem::create_symlink("named.ico", link);
  result = RunExecutable({conversion.input, link}, WithFileCalls("eio"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n");
  // exists() follows links and so looks for the target, while read_symlink below inspects the link
  // itself. Together they show that the link was neither filled in nor replaced by a regular file.
  EXPECT_FALSE(std::filesystem::exists(conversion.folder / "named.ico"));
  EXPECT_EQ(std::filesystem::read_symlink(link), "named.ico");
  EXPECT_EQ(conversion.folder.names(), (std::vector<std::string>{"in.ico", "link.ico", "out.ico"}));
}

// On a file system that makes no unnamed files, the converter is held in its write: its
// temporary file exists, owned and with its mode set. It is never readable more widely than the
// 0600 target; a signal then ends the converter, which removes it first. Also for a name of the
// longest length, whose temporary name is shortened to the same length.
TEST(ConvertExecutable, InterruptDuringTheWriteRemovesTheTemporaryFile) {
  Launch namedTemporaries;
  namedTemporaries.environment.push_back(file_call_shim::NoUnnamedFiles());
  for (const std::string& outputName : {std::string("out.ico"), std::string("out.bmp"),
                                        std::string("out.png"), std::string(251, 'o') + ".ico"}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      ConversionOverOldOutput conversion(outputName);
      std::vector<std::string> duringTheWrite;
      mode_t temporaryMode = 0;
      const Result result = converter_runs::RunHeld(
          {conversion.input, conversion.output}, "hold", 1, namedTemporaries, [&](pid_t child) {
            duringTheWrite = conversion.folder.names();
            for (const std::string& name : duringTheWrite) {
              struct stat s {};
              if (name.starts_with("." + outputName.substr(0, 8)) &&
                  ::stat((conversion.folder / name).c_str(), &s) == 0)
                temporaryMode = s.st_mode & 07777;
            }
            ::kill(child, signal);
          });
      const std::string what = strsignal(signal) + (" " + std::to_string(outputName.size()));
      EXPECT_EQ(result.status, -signal) << what;
      ASSERT_EQ(duringTheWrite.size(), 3u) << what;
      EXPECT_TRUE(duringTheWrite[0].starts_with("." + outputName.substr(0, 8))) << what;
      EXPECT_NE(temporaryMode, 0u) << what;
      EXPECT_EQ(temporaryMode & ~0600u, 0u) << std::oct << temporaryMode;
      conversion.expectOldOutputAlone();
    }
  }
}

// Started with SIGINT ignored (as under nohup), the converter leaves it ignored: SIGINT during the
// write changes nothing, and the output is written.
TEST(ConvertExecutable, InterruptIgnoredAtStartStaysIgnored) {
  ConversionOverOldOutput conversion;
  Launch launch;
  launch.prepare = [] { ::signal(SIGINT, SIG_IGN); };
  const Result result = converter_runs::RunHeld({conversion.input, conversion.output}, "hold", 1,
                                                launch, [](pid_t child) { ::kill(child, SIGINT); });
  EXPECT_EQ(result.status, 0) << result.err;
  // The input is an icon from Save, which converts to its own bytes, so comparing the two files
  // shows a complete conversion.
  EXPECT_EQ(ReadBytes(conversion.output), ReadBytes(conversion.input));
  EXPECT_EQ(conversion.folder.names(), (std::vector<std::string>{"in.ico", "out.ico"}));
}

TEST(ConvertExecutable, HelpOrVersionThatCannotBeShownIsAnError) {
  TemporaryFolder folder;
  for (const char* option : {"--help", "--version"}) {
    Launch launch;
    // Every write to /dev/full fails for lack of space. Output may sit in a buffer until it is
    // flushed, so the converter has to check the flush as well as the writes before it reports
    // success.
    launch.standardOutput = "/dev/full";
    const Result result = RunExecutable({option}, launch);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n") << option;
    // The same option with a working standard output, which shows that the failure above came from
    // the device and not from the option.
    const Result shown = RunExecutable({option});
    EXPECT_EQ(shown.status, 0) << option;
    EXPECT_NE(shown.out.find("icondraw-convert"), std::string::npos) << option;
  }
}

TEST(Convert, PathsInMessagesAreQuotedWithControlCharactersEscaped) {
  // Printed raw, the escape byte could recolour a terminal and the newline could forge a second
  // message. The expected text closes the quotes, gives the byte as $'\033' and opens them again,
  // a form that bash reads back as the original path.
  const Result result = RunInProcess({"/nonexist/\x1b[31mx\nfake.bmp", "/nonexist/o.ico"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "icondraw-convert: Cannot open file '/nonexist/'$'\\033''[31mx'$'\\n''fake.bmp'.\n");

  struct Case {
    std::string name;
    std::string shown;
  };
  // A name is left bare when nothing in it needs quoting; otherwise its ordinary parts go in
  // single quotes and the special bytes in $'...' pieces. Octal escapes are per byte: C2 85
  // becomes \302\205. The overlong forms are escaped because they are not valid UTF-8, although a
  // lax decoder would read them as a zero character. An empty name still shows as a pair of
  // quotes, so it does not vanish from a message.
  const Case cases[] = {
      {"/plain/path-1_2.ico", "/plain/path-1_2.ico"},
      {"with space.ico", "'with space.ico'"},
      {"it's.ico", "'it'\\''s.ico'"},
      {"", "''"},
      {"k\xc3\xa9p.ico", "k\xc3\xa9p.ico"},  // UTF-8 as it is
      {"a\tb", "'a'$'\\t''b'"},
      {"\xff.ico", "$'\\377''.ico'"},                  // not UTF-8
      {"x\xc2\x85y", "'x'$'\\302\\205''y'"},           // a C1 control character
      {"x\xc0\x80y", "'x'$'\\300\\200''y'"},           // an overlong NUL
      {"x\xe0\x80\x80y", "'x'$'\\340\\200\\200''y'"},  // an overlong NUL in three bytes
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
  // The order of these members matters: out is a path inside folder, and the constructor creates
  // that directory once both are set.
  TemporaryFolder folder;
  std::string out = folder / "out";
  Raster drawing = PaletteDrawing(clWhite);

  Batch() { std::filesystem::create_directory(out); }
  std::string outFile(const std::string& name) const { return out + "/" + name; }
  // Lists the output folder, including names that begin with a dot, so leftover temporary files
  // are seen. Directory iteration has no guaranteed order, hence the sort; expected lists have to
  // be sorted in the same way.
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
  // An output's name drops the input's folder and only its last extension: sub/Drawing.BMP gives
  // Drawing, with its case kept, and two.dots.bmp gives two.dots.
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
      // The single form, checked by the tests above, serves as the reference, run with the same
      // transparent colour on the same input.
      ASSERT_EQ(RunInProcess({"--transparent=008080", inputs[i], single}).status, 0);
      EXPECT_EQ(ReadBytes(batch.outFile(names[i] + "." + format)), ReadBytes(single)) << i;
    }
  }
  EXPECT_EQ(ReadBytes(batch.outFile("Drawing.ico")), SaveOf(PaletteDrawing(clTeal), clTeal));
  // Three inputs in three formats leave exactly nine files. The runs share the folder, so this
  // also shows that a later format does not disturb the outputs of an earlier one.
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
  // Its output would be first.ico, the same as for the first input. The later of two such inputs
  // is refused, so that one conversion cannot silently overwrite another.
  WriteBytes(batch.folder / "again/first.bmp", BitmapOf(batch.drawing));
  WriteBytes(batch.outFile("short.ico"), old);  // the failed input's old output

  // The folder given with a trailing slash: messages name its files with a single one.
  const Result result = RunInProcess({"--to", "ico", "--out-dir", batch.out + "/",
                                      batch.folder / "first.ico", batch.folder / "missing.ico",
                                      batch.folder / "short.bmp", batch.folder / "picture.png",
                                      batch.folder / "again/first.bmp", batch.folder / "last.bmp"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Messages follow the order of the arguments. The open error already names its file; the read
  // errors do not, so the input's path is put before them. The collision message names all three
  // files involved, with the output folder's trailing slash not doubled.
  EXPECT_EQ(result.err,
            "icondraw-convert: Cannot open file " + (batch.folder / "missing.ico") + ".\n" +
                "icondraw-convert: " + (batch.folder / "short.bmp") + ": Stream read error.\n" +
                "icondraw-convert: " + (batch.folder / "picture.png") +
                ": PNG image is not valid.\n" + "icondraw-convert: not converting " +
                (batch.folder / "again/first.bmp") + ": its output " + batch.outFile("first.ico") +
                " is that of " + (batch.folder / "first.ico") + ".\n");
  // last.bmp comes after all the failures and is still converted, so a failure does not end the
  // batch. The status is 1 even though some outputs were written.
  EXPECT_EQ(ReadBytes(batch.outFile("first.ico")), saved);
  EXPECT_EQ(ReadBytes(batch.outFile("last.ico")), saved);
  EXPECT_EQ(ReadBytes(batch.outFile("short.ico")), old);
  EXPECT_EQ(batch.outNames(), (std::vector<std::string>{"first.ico", "last.ico", "short.ico"}));
}

// Run by an account without privileges (see support/accounts.h), so that permissions bind: the
// outputs keep their mode, their group (one of the account's groups, not its own) and their hard
// links, and a read-only output is reported and left alone.
TEST(ConvertBatch, OutputsKeepTheirIdentityAndUnwritableOnesAreLeftAlone) {
  Batch batch;
  const Account account = UnprivilegedAccount();
  // Empty when the account has no second group to use; the group checks are then left out and the
  // rest of the test still runs.
  const std::optional<gid_t> group = SecondGroupOf(account);
  const Bytes old(700, 0x5A);
  const Bytes saved = SaveOf(batch.drawing, clWhite);
  std::vector<std::string> args = {"--to", "ico", "--out-dir", batch.out};
  std::vector<std::string> names = {"kept", "linked", "readonly"};
  if (group) names.push_back("grouped");
  for (const std::string& name : names) {
    WriteBytes(batch.folder / (name + ".ico"), saved);
    WriteBytes(batch.outFile(name + ".ico"), old);
    args.push_back(batch.folder / (name + ".ico"));
  }
  ::chmod(batch.outFile("kept.ico").c_str(), 0640);
  // A second name for the same file, kept outside the output folder so that it does not appear in
  // outNames().
  std::filesystem::create_hard_link(batch.outFile("linked.ico"), batch.folder / "other-link");
  ::chmod(batch.outFile("readonly.ico").c_str(), 0444);
  ASSERT_TRUE(GiveTo(batch.folder.path(), account));
  if (group) {
    // Done after GiveTo, so that the second group is the one in place when the conversion starts.
    ASSERT_EQ(::chown(batch.outFile("grouped.ico").c_str(), account.user, *group), 0);
  }

  // In a child process that has become the account, as the other identity tests do.
  const std::string outcome = child_process::RunInChild([&] {
    if (!Become(account)) return std::string("could not drop root");
    // Giving up an identity cannot be undone in the test process, hence the child. An expectation
    // failing in there would not reach this process's results, so status and messages travel back
    // as a string and are compared here.
    const Result result = RunInProcess(args);
    return std::to_string(result.status) + " " + result.err;
  });
  // The leading 1 is the exit status. Exactly one message follows, so the other outputs were
  // written without complaint.
  EXPECT_EQ(outcome,
            "1 icondraw-convert: Cannot create file " + batch.outFile("readonly.ico") + ".\n");
  EXPECT_EQ(ReadBytes(batch.outFile("readonly.ico")), old);
  EXPECT_EQ(ReadBytes(batch.outFile("kept.ico")), saved);
  struct stat status {};
  ASSERT_EQ(::stat(batch.outFile("kept.ico").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Replacing the output by renaming a new file over it would leave this second name with the old
  // bytes. Finding the new bytes here shows that the linked file itself was written.
  EXPECT_EQ(ReadBytes(batch.folder / "other-link"), saved);  // written in place, still linked
  if (group) {
    EXPECT_EQ(ReadBytes(batch.outFile("grouped.ico")), saved);
    ASSERT_EQ(::stat(batch.outFile("grouped.ico").c_str(), &status), 0);
    EXPECT_EQ(status.st_gid, *group);
    EXPECT_EQ(status.st_uid, account.user);
  }
  std::vector<std::string> outputs;
  for (const std::string& name : names)
    outputs.push_back(name + ".ico");
  // "grouped" was added last but sorts before the others, so the list is sorted before it is
  // compared with outNames().
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(batch.outNames(), outputs);
}

// Many inputs through the real executable; a failing flush fails every output and leaves the
// old ones; an interrupt while the third temporary file is written removes all three, and one
// during the third group's flush (groups of 64 under a limit of 72 descriptors) removes that
// group's.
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

  const Launch failingFlush = WithFileCalls("eio");
  resetOutputs();
  Result result = RunExecutable(args, failingFlush);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err.find("icondraw-convert: " + batch.outFile("in0.ico") + ": Stream write error.\n"),
      0u);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 150);
  EXPECT_EQ(batch.outNames(), expectedNames);
  for (const std::string& name : expectedNames)
    EXPECT_EQ(ReadBytes(batch.outFile(name)), old) << name;

  // Temporary files named from the start, as on a file system without unnamed files.
  Launch namedTemporaries;
  namedTemporaries.environment.push_back(file_call_shim::NoUnnamedFiles());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    resetOutputs();
    std::size_t temporaries = 0;
    result = converter_runs::RunHeld(args, "hold", 3, namedTemporaries, [&](pid_t child) {
      for (const std::string& name : batch.outNames())
        temporaries += name.starts_with(".in") && name.ends_with(".tmp");
      ::kill(child, signal);
    });
    EXPECT_EQ(result.status, -signal) << strsignal(signal);
    EXPECT_EQ(temporaries, 3u) << strsignal(signal);
    EXPECT_EQ(batch.outNames(), expectedNames) << strsignal(signal);
    for (const std::string& name : expectedNames)
      ASSERT_EQ(ReadBytes(batch.outFile(name)), old) << name;
  }

  // Held at the flush of the third group of 64 (each group's files are flushed together, then
  // renamed): the first two groups are written, the third group's temporary files are removed.
  resetOutputs();
  std::size_t temporaries = 0;
  Launch groupsOf64 = namedTemporaries;
  groupsOf64.prepare = [] {
    const rlimit limit{72, 72};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
  };
  result = converter_runs::RunHeld(args, "hold-syncfs", 3, groupsOf64, [&](pid_t child) {
    for (const std::string& name : batch.outNames())
      temporaries += name.starts_with(".in") && name.ends_with(".tmp");
    ::kill(child, SIGINT);
  });
  EXPECT_EQ(result.status, -SIGINT);
  EXPECT_EQ(temporaries, 150u - 128u);
  EXPECT_EQ(batch.outNames(), expectedNames);
  for (int i = 0; i < 150; ++i) {
    const std::string name = "in" + std::to_string(i) + ".ico";
    ASSERT_EQ(ReadBytes(batch.outFile(name)), i < 128 ? saved : old) << name;
  }

  result = RunExecutable(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(batch.outNames(), expectedNames);
  for (const std::string& name : expectedNames)
    EXPECT_EQ(ReadBytes(batch.outFile(name)), saved) << name;
}

// 150 inputs over existing outputs, the converter killed (SIGKILL, which no handler sees) while
// it writes a temporary file, while it flushes a group, and between a temporary file's name and
// its rename, in one group and in groups of 64: the temporary files have no name until just
// before their rename, so at most the one being renamed is left; every output is old or new.
TEST(ConvertBatchExecutable, AKillLeavesAtMostTheTemporaryFileBeingRenamed) {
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
  const struct {
    const char* hold;
    int at;
    rlim_t descriptors;
    std::size_t temporaryNamesAtMost;
  } cases[] = {{"hold", 100, 1024, 0}, {"hold-syncfs", 1, 1024, 0}, {"hold-rename", 40, 1024, 1},
               {"hold", 100, 72, 0},   {"hold-syncfs", 2, 72, 0},   {"hold-rename", 70, 72, 1}};
  for (const auto& c : cases) {
    const std::string what = c.hold + (" " + std::to_string(c.at)) + " under " +
                             std::to_string(c.descriptors) + " descriptors";
    for (const std::string& name : batch.outNames())
      std::filesystem::remove(batch.outFile(name));
    for (const std::string& name : expectedNames)
      WriteBytes(batch.outFile(name), old);
    Launch limited;
    limited.prepare = [descriptors = c.descriptors] {
      const rlimit limit{descriptors, descriptors};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
    };
    const Result result = converter_runs::RunHeld(args, c.hold, c.at, limited,
                                                  [](pid_t child) { ::kill(child, SIGKILL); });
    EXPECT_EQ(result.status, -SIGKILL) << what << ": " << result.err;
    std::vector<std::string> outputs, left;
    for (const std::string& name : batch.outNames())
      (name.ends_with(".tmp") ? left : outputs).push_back(name);
    EXPECT_LE(left.size(), c.temporaryNamesAtMost) << what;
    EXPECT_EQ(outputs, expectedNames) << what;
    for (const std::string& name : expectedNames) {
      const Bytes bytes = ReadBytes(batch.outFile(name));
      ASSERT_TRUE(bytes == old || bytes == saved) << what << ": " << name;
    }
  }
}

// The flush of the output folder after the renames fails (a disk error that may lose the new
// names): every output renamed into that folder is reported, in the order of the inputs, as
// not known to be kept, and the converter ends with status 1; the same for a single conversion.
// Their contents are in place.
TEST(ConvertBatchExecutable, FolderFlushThatFailsReportsEveryOutputRenamedThere) {
  Batch batch;
  const Bytes saved = SaveOf(batch.drawing, clWhite);
  std::vector<std::string> args = {"--to", "ico", "--out-dir", batch.out};
  std::string expectedErr;
  for (int i = 0; i < 150; ++i) {
    const std::string name = "in" + std::to_string(i);
    WriteBytes(batch.folder / (name + ".ico"), saved);
    args.push_back(batch.folder / (name + ".ico"));
    if (i % 2 == 0) WriteBytes(batch.outFile(name + ".ico"), Bytes(700, 0x5A));
    expectedErr += "icondraw-convert: " + batch.outFile(name + ".ico") + ": Stream write error.\n";
  }
  for (const rlim_t descriptors : {rlim_t{1024}, rlim_t{72}, rlim_t{9}}) {
    Launch launch = WithFileCalls("eio-folder");
    launch.prepare = [descriptors] {
      const rlimit limit{descriptors, descriptors};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
    };
    const Result result = RunExecutable(args, launch);
    EXPECT_EQ(result.status, 1) << descriptors;
    EXPECT_EQ(result.err, expectedErr) << descriptors;
    for (int i = 0; i < 150; ++i)
      EXPECT_EQ(ReadBytes(batch.outFile("in" + std::to_string(i) + ".ico")), saved) << i;
  }
  const std::string single = batch.outFile("single.ico");
  const Result result = RunExecutable({args[4], single}, WithFileCalls("eio-folder"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "icondraw-convert: Stream write error.\n");
  EXPECT_EQ(ReadBytes(single), saved);
}

// A folder that takes no new file, whichever error the system gives for it (EACCES from the
// folder's mode; EPERM from a security module or a file system that refuses new files): an
// existing output is written in place, in either form, and a new one cannot be created.
TEST(ConvertExecutable, FolderThatTakesNoNewFileGetsTheOutputWrittenInPlace) {
  const std::pair<const char*, int> refusals[] = {{"EACCES", EACCES}, {"EPERM", EPERM}};
  for (const auto& [name, refusal] : refusals) {
    // Passes the error number as text, so the same conversion runs once with each error and has to
    // behave alike.
    const Launch noNewFiles = WithFileCalls("no-new-files:" + std::to_string(refusal));
    ConversionOverOldOutput conversion;
    Result result = RunExecutable({conversion.input, conversion.output}, noNewFiles);
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_EQ(ReadBytes(conversion.output), ReadBytes(conversion.input)) << name;
    struct stat status {};
    ASSERT_EQ(::stat(conversion.output.c_str(), &status), 0);
    // Writing in place keeps the file and with it the mode 0600 that the fixture set.
    EXPECT_EQ(status.st_mode & 07777, 0600u) << name;

    // With no file here yet there is nothing to write in place, so the refusal becomes an error,
    // and the folder listing shows that no trace is left.
    const std::string missing = conversion.folder / "new.ico";
    result = RunExecutable({conversion.input, missing}, noNewFiles);
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "icondraw-convert: Cannot create file " + missing + ".\n") << name;
    EXPECT_EQ(conversion.folder.names(), (std::vector<std::string>{"in.ico", "out.ico"})) << name;

    Batch batch;
    WriteBytes(batch.folder / "in.ico", SaveOf(batch.drawing, clWhite));
    // The batch output has to exist beforehand with other contents: only then does a status of 0
    // show writing in place and not the creation of a new file.
    WriteBytes(batch.outFile("in.ico"), conversion.old);
    result =
        RunExecutable({"--to", "ico", "--out-dir", batch.out, batch.folder / "in.ico"}, noNewFiles);
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_EQ(ReadBytes(batch.outFile("in.ico")), ReadBytes(batch.folder / "in.ico")) << name;
    EXPECT_EQ(batch.outNames(), std::vector<std::string>{"in.ico"}) << name;
  }
}

}  // namespace
