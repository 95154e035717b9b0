// Our Open pipeline and Qt's QImageReader on the same files, side by side: a 766-byte icon, a
// 32 × 32 24-bit bitmap, a 20000 × 20000 24-bit bitmap (1.2 GB, sparse: made with ftruncate)
// and a 54-byte file whose header claims 65535 × 65535 pixels.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codecs/dib/dib.h"
#include "codecs/icon/icon_writer.h"
#include "picture/composition.h"
#include "pipeline/open_picture.h"
#include "support/file_builders.h"

namespace {

using namespace file_builders;

std::string PathOf(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("icondraw-reader-bench-" + name)).string();
}

// A size above zero sets the file's final length: ftruncate extends it past the written bytes with
// a hole that reads as zeros, so the rows need not be written. With size 0 the file ends after the
// bytes given. A failure of any step aborts the run, so no reader is timed on a half-made file.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes, off_t size = 0) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      (size > 0 && ::ftruncate(fd, size) != 0))
    std::abort();
  ::close(fd);
}

// A 24-bit bitmap header for width × height, its rows following (not written).
std::vector<std::uint8_t> BitmapHeader(int width, int height) {
  BmpFields fields;
  fields.width = width;
  fields.height = height;
  fields.imageSize = 0;
  return BuildBmp(fields);
}

// Owns the four files on disk: the constructor writes them and the destructor removes them, so the
// object has to outlive each benchmark that reads them.
struct Files {
  std::string icon = PathOf("small.ico");
  std::string smallBitmap = PathOf("small.bmp");
  std::string sparseBitmap = PathOf("sparse-20000x20000.bmp");
  std::string hostileBitmap = PathOf("hostile-65535x65535.bmp");

  Files() {
    Raster drawing(32, 32, clWhite);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        drawing.setPixel(x, y, kStandardPalette[(x * 3 + y) % 16]);
    Write(icon, EncodeIconFile(ComposeIconImage(drawing, clWhite, IconSize{})));
    // Rows are padded to 4 bytes: 32 pixels give 768 bits, (768 + 31) / 32 = 24 words, 96 bytes,
    // and so a file of 54 + 96 × 32 = 3126 bytes.
    const std::uint64_t smallStride = (32 * 24 + 31) / 32 * 4;
    Write(smallBitmap, BitmapHeader(32, 32), static_cast<off_t>(54 + smallStride * 32));
    const std::uint64_t stride = (20000ull * 24 + 31) / 32 * 4;
    Write(sparseBitmap, BitmapHeader(20000, 20000), static_cast<off_t>(54 + stride * 20000));
    // No size is passed, so none of the rows that the header claims are there.
    Write(hostileBitmap, BitmapHeader(65535, 65535));
  }
  ~Files() {
    for (const std::string* path : {&icon, &smallBitmap, &sparseBitmap, &hostileBitmap})
      std::filesystem::remove(*path);
  }
};

// Set in main before the benchmarks run. They are registered during static initialisation, when no
// Files exists yet, so each captures a pointer to a member and looks the path up here when it
// runs.
const Files* files = nullptr;

void Ours(benchmark::State& state, std::string Files::*file) {
  for (auto _ : state) {
    // The try stands inside the loop so that a refusal ends one iteration and not the whole
    // benchmark.
    try {
      benchmark::DoNotOptimize(ReadPictureForOpen(files->*file, clWhite));
    } catch (const std::exception&) {
      // the hostile header is refused: that is its cost
    }
  }
}

void Qt(benchmark::State& state, std::string Files::*file) {
  for (auto _ : state) {
    // A new reader for each iteration, so that opening the file and detecting its format are timed
    // too. A failed read returns a null image and does not throw, so no try is needed.
    QImageReader reader(QString::fromStdString(files->*file));
    benchmark::DoNotOptimize(reader.read());
  }
}

BENCHMARK_CAPTURE(Ours, icon, &Files::icon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Qt, icon, &Files::icon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, small_bitmap, &Files::smallBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Qt, small_bitmap, &Files::smallBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, sparse_20000, &Files::sparseBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Qt, sparse_20000, &Files::sparseBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, hostile_65535, &Files::hostileBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Qt, hostile_65535, &Files::hostileBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // Declared after the application and destroyed before it; the files go when main returns.
  const Files made;
  files = &made;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
