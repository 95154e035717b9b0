// The editor's work that needs no window: composition, the icon file, the converter's PNG (also
// enlarged), Save, the converter's batch writing against single saves, Open of small and very
// large files, of an icon holding a PNG image and of a PNG picture, and the raster operations
// behind a rubber band and a fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "codecs/icon/icon_writer.h"
#include "codecs/png/png_writer.h"
#include "files/safe_file.h"
#include "files/safe_folder_write.h"
#include "picture/cell_geometry.h"
#include "picture/composition.h"
#include "picture/raster.h"
#include "pipeline/icon_save.h"
#include "pipeline/open_picture.h"
#include "shaded_png.h"
#include "support/file_builders.h"
#include "support/png_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace file_builders;

Raster Drawing() {
  Raster preview(32, 32, clWhite);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x * 7 + y * 3) % 5 != 0) preview.setPixel(x, y, (x + y) % 2 ? clRed : clNavy);
  return preview;
}

std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = fs::temp_directory_path() / ("icondraw-bench-" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// A real bitmap file of width × height at 24 bits, written once.
std::string LargeBitmap(int width, int height) {
  const std::string name = "large-" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
  const fs::path path = fs::temp_directory_path() / ("icondraw-bench-" + name);
  const std::uint64_t stride = (std::uint64_t(width) * 24 + 31) / 32 * 4;
  if (fs::exists(path) && fs::file_size(path) == 54 + stride * height) return path.string();
  BmpFields fields;
  fields.width = width;
  fields.height = 1;  // the header alone; the rows follow
  fields.pixels = {};
  fields.imageSize = static_cast<std::uint32_t>(stride * height);
  std::vector<std::uint8_t> header = BuildBmp(fields);
  header[22] = height & 0xFF;
  header[23] = (height >> 8) & 0xFF;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), 54);
  std::vector<char> row(stride);
  for (std::size_t i = 0; i < row.size(); ++i)
    row[i] = static_cast<char>(i * 31);
  for (int y = 0; y < height; ++y)
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  return path.string();
}

void BM_ComposeIcon(benchmark::State& state) {
  const Raster preview = Drawing();
  for (auto _ : state)
    benchmark::DoNotOptimize(ComposeIconImage(preview, clWhite, {32, 32}));
}
BENCHMARK(BM_ComposeIcon);

void BM_EncodeIconFile(benchmark::State& state) {
  const IconImage image = ComposeIconImage(Drawing(), clWhite, {32, 32});
  for (auto _ : state)
    benchmark::DoNotOptimize(EncodeIconFile(image));
}
BENCHMARK(BM_EncodeIconFile);

// The converter's PNG of a drawing, as it is and enlarged 8 times (--scale 8: 256 × 256).
void BM_EncodePng(benchmark::State& state, int scale) {
  const Raster drawing = Drawing();
  for (auto _ : state)
    benchmark::DoNotOptimize(EncodePicturePng(drawing, clWhite, scale));
}
BENCHMARK_CAPTURE(BM_EncodePng, x1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EncodePng, x8, 8)->Unit(benchmark::kMicrosecond);

// Save of a new composition: encode, temporary file, flush to disk, rename.
void BM_SaveIconFile(benchmark::State& state) {
  const IconImage image = ComposeIconImage(Drawing(), clWhite, {32, 32});
  const std::string path = (fs::temp_directory_path() / "icondraw-bench-save.ico").string();
  for (auto _ : state)
    SaveIconFile(Icon(image), path);
}
BENCHMARK(BM_SaveIconFile)->Unit(benchmark::kMicrosecond);

// The converter's batch writing against single saves, in one process: N icon files written
// into one folder (replacing those the previous iteration wrote) by WriteFilesSafely in groups
// of FilesWrittenTogether() (one flush of the file system per group, one of the folder), and by
// one WriteFileSafely each (a flush of each file and of the folder). Wall time: the waits for
// the disk are the cost.
std::vector<FileToWrite> IconFiles(int count) {
  const std::vector<std::uint8_t> bytes =
      EncodeIconFile(ComposeIconImage(Drawing(), clWhite, {32, 32}));
  std::vector<FileToWrite> files;
  for (int i = 0; i < count; ++i)
    files.push_back({"icon" + std::to_string(i) + ".ico", bytes, nullptr});
  return files;
}

std::string BatchFolder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / ("icondraw-bench-" + std::string(name));
  fs::create_directories(folder);
  return folder.string();
}

void BM_WriteFilesTogether(benchmark::State& state) {
  const std::string folder = BatchFolder("together");
  std::vector<FileToWrite> files = IconFiles(static_cast<int>(state.range(0)));
  const std::size_t group = FilesWrittenTogether();
  for (auto _ : state) {
    for (std::size_t first = 0; first < files.size(); first += group)
      WriteFilesSafely(folder,
                       std::span(files).subspan(first, std::min(group, files.size() - first)));
    for (const FileToWrite& file : files)
      if (file.error) state.SkipWithError("a file was not written");
  }
  state.counters["files_per_s"] =
      benchmark::Counter(double(state.iterations() * files.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteFilesTogether)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFilesOneByOne(benchmark::State& state) {
  const std::string folder = BatchFolder("one-by-one");
  const std::vector<FileToWrite> files = IconFiles(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const FileToWrite& file : files)
      WriteFileSafely(PathInFolder(folder, file.name), file.bytes);
  state.counters["files_per_s"] =
      benchmark::Counter(double(state.iterations() * files.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteFilesOneByOne)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSavedIcon(benchmark::State& state) {
  const std::string path =
      WriteFile("saved.ico", EncodeIconFile(ComposeIconImage(Drawing(), clWhite, {32, 32})));
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
}
BENCHMARK(BM_OpenSavedIcon)->Unit(benchmark::kMicrosecond);

void BM_OpenSmallBitmap(benchmark::State& state) {
  const std::string path = LargeBitmap(32, 32);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
}
BENCHMARK(BM_OpenSmallBitmap)->Unit(benchmark::kMicrosecond);

// A 640 × 480 photograph-sized bitmap of 922 kB: the corner's 32 rows lie 1920 bytes apart at
// the end of the file.
void BM_OpenMediumBitmap(benchmark::State& state) {
  const std::string path = LargeBitmap(640, 480);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
}
BENCHMARK(BM_OpenMediumBitmap)->Unit(benchmark::kMicrosecond);

// A real 12000 × 8000 file of 288 MB: only the corner's rows are read.
void BM_OpenHugeBitmap(benchmark::State& state) {
  const std::string path = LargeBitmap(12000, 8000);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_OpenHugeBitmap)->Unit(benchmark::kMicrosecond);

// The same picture as a 256 × 256 icon image stored as PNG, as icons made since the mid-2000s
// hold their large image. Open decodes it whole and reduces it to the 32 × 32 drawing.
std::vector<std::uint8_t> PngIcon(int grain) {
  return BuildIco({Entry(ShadedPng(grain), 0, 0)});
}

void BM_OpenPngIcon(benchmark::State& state, int grain) {
  const std::vector<std::uint8_t> bytes = PngIcon(grain);
  const std::string path = WriteFile("png-256-" + std::to_string(grain) + ".ico", bytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
  state.counters["file_kB"] = double(bytes.size()) / 1e3;
}
BENCHMARK_CAPTURE(BM_OpenPngIcon, shaded, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenPngIcon, grainy, 4)->Unit(benchmark::kMicrosecond);

// The same pictures as .png files: decoded whole and fitted to the cells, each the average of
// its 8 × 8 pixels.
void BM_OpenPngPicture(benchmark::State& state, int grain) {
  const std::vector<std::uint8_t> bytes = ShadedPng(grain);
  const std::string path = WriteFile("picture-256-" + std::to_string(grain) + ".png", bytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
  state.counters["file_kB"] = double(bytes.size()) / 1e3;
}
BENCHMARK_CAPTURE(BM_OpenPngPicture, shaded, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenPngPicture, grainy, 4)->Unit(benchmark::kMicrosecond);

// 60 bytes claiming 65535 × 65535 pixels.
void BM_OpenBitmapClaimingHugeSize(benchmark::State& state) {
  BmpFields fields;
  fields.width = 65535;
  fields.height = 65535;
  fields.pixels = {1, 2, 3, 4, 5, 6};
  const std::string path = WriteFile("claims.bmp", BuildBmp(fields));
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureForOpen(path, clWhite));
}
BENCHMARK(BM_OpenBitmapClaimingHugeSize)->Unit(benchmark::kMicrosecond);

// One rubber-band step of the shape tools: erase the last figure, draw the new one, 8-pixel pen.
void BM_RubberBandEllipse(benchmark::State& state) {
  Raster overlay(257, 257);
  overlay.pen.width = 8;
  int end = 100;
  for (auto _ : state) {
    overlay.pen.colour = overlay.brush.colour = clWhite;
    overlay.ellipse(12, 20, end, end);
    end = end == 252 ? 100 : end + 8;
    overlay.pen.colour = overlay.brush.colour = clSilver;
    overlay.ellipse(12, 20, end, end);
  }
}
BENCHMARK(BM_RubberBandEllipse)->Unit(benchmark::kMicrosecond);

void BM_RubberBandRectangle(benchmark::State& state) {
  Raster overlay(257, 257);
  overlay.pen.width = 8;
  int end = 100;
  for (auto _ : state) {
    overlay.pen.colour = clWhite;
    overlay.rectangle(12, 20, end, end);
    end = end == 252 ? 100 : end + 8;
    overlay.pen.colour = clSilver;
    overlay.rectangle(12, 20, end, end);
  }
}
BENCHMARK(BM_RubberBandRectangle)->Unit(benchmark::kMicrosecond);

// The drawing surface's grid as the window draws it at start: 64 lines of a 1-pixel pen across
// the 256 × 256 surface, drawn in black and then in white, so that every line changes its pixels.
void BM_GridLines(benchmark::State& state) {
  Raster surface(kSurfaceSize, kSurfaceSize, clWhite);
  for (auto _ : state) {
    for (const Colour colour : {clBlack, clWhite}) {
      surface.pen.colour = colour;
      for (int at = 0; at < kSurfaceSize; at += kCellSize) {
        surface.moveTo(at, 0);
        surface.lineTo(at, kSurfaceSize);
        surface.moveTo(0, at);
        surface.lineTo(kSurfaceSize, at);
      }
    }
    benchmark::DoNotOptimize(surface.takeChanges());
  }
}
BENCHMARK(BM_GridLines)->Unit(benchmark::kMicrosecond);

// The paint can's flood fill over the whole overlay.
void BM_FloodFillOverlay(benchmark::State& state) {
  Raster overlay(257, 257, clSilver);
  for (auto _ : state) {
    overlay.brush.colour = clBlack;
    overlay.floodFillSurface(4, 4, clSilver);
    overlay.brush.colour = clSilver;
    overlay.floodFillSurface(4, 4, clBlack);
  }
}
BENCHMARK(BM_FloodFillOverlay)->Unit(benchmark::kMicrosecond);

// An undo snapshot of the surface: a copy that shares its pixels until drawn on.
void BM_SnapshotSurface(benchmark::State& state) {
  Raster surface(256, 256);
  std::vector<Raster> slots(8);
  bool red = false;
  for (auto _ : state) {
    for (int k = 7; k > 0; --k)
      slots[k] = slots[k - 1];
    slots[0] = surface;
    // The stroke that follows detaches the surface once (a cell that changes colour).
    surface.brush.colour = (red = !red) ? clRed : clBlue;
    surface.fillRect(1, 1, 8, 8);
  }
}
BENCHMARK(BM_SnapshotSurface);

}  // namespace

BENCHMARK_MAIN();
