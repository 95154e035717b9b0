// The window's handlers, driven by real pointer events on the offscreen platform: a pencil
// press, move and release (also with a full undo history), Undo, New and Open (its dialog
// answered with a saved icon); and the repaint of the surface that follows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "app/icon_draw.h"
#include "icon/composition.h"
#include "icon/formats/icon_file.h"
#include "platform/dialogs.h"
#include "platform/system_metrics.h"

namespace {

TIconDraw* window = nullptr;

QPoint OnSurface(int cx, int cy) {
  return window->Image1->mapTo(window, QPoint(CellCentre(cx), CellCentre(cy)));
}

void LeftClick(QPoint p) {
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, p);
}

// Presses and releases on one cell after another.
void PencilClicks(benchmark::State& state) {
  int cell = 0;
  for (auto _ : state) {
    LeftClick(OnSurface(cell % 32, (cell / 32) % 32));
    ++cell;
  }
}

void BM_PencilPressAndRelease(benchmark::State& state) {
  PencilClicks(state);
}
BENCHMARK(BM_PencilPressAndRelease)->Unit(benchmark::kMicrosecond);

// With all eight undo slots full, as after any eight presses.
void BM_PencilPressWithFullHistory(benchmark::State& state) {
  for (int i = 0; i < 8; ++i)
    LeftClick(OnSurface(i, 0));
  PencilClicks(state);
}
BENCHMARK(BM_PencilPressWithFullHistory)->Unit(benchmark::kMicrosecond);

void BM_Undo(benchmark::State& state) {
  const QPoint button = window->BuUndo->mapTo(window, window->BuUndo->rect().center());
  for (auto _ : state)
    LeftClick(button);
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

void BM_PencilMove(benchmark::State& state) {
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, OnSurface(0, 0));
  int cell = 0;
  for (auto _ : state) {
    QTest::mouseMove(window->windowHandle(), OnSurface(cell % 32, (cell / 32) % 32));
    ++cell;
  }
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, OnSurface(0, 0));
}
BENCHMARK(BM_PencilMove)->Unit(benchmark::kMicrosecond);

void BM_New(benchmark::State& state) {
  const QPoint button = window->BuNew->mapTo(window, window->BuNew->rect().center());
  for (auto _ : state)
    LeftClick(button);
}
BENCHMARK(BM_New)->Unit(benchmark::kMicrosecond);

// Open of a 766-byte icon through the window: read, clear, copy into the cells, previews.
void BM_OpenIcon(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath("drawing.ico");
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(3, 5, clRed);
  const std::vector<std::uint8_t> bytes =
      EncodeIconFile(ComposeIconImage(drawing, clWhite, StandardIconSize()));
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  SetFileDialogScript([&](const FileDialog&) { return FileDialogAnswer{path, 1}; });
  const QPoint button = window->BuOpen->mapTo(window, window->BuOpen->rect().center());
  for (auto _ : state)
    LeftClick(button);
  SetFileDialogScript({});
}
BENCHMARK(BM_OpenIcon)->Unit(benchmark::kMicrosecond);

// What the screen costs after a stroke: the surface repainted whole (256 × 256).
void BM_RepaintSurface(benchmark::State& state) {
  for (auto _ : state)
    window->Image1->repaint();
}
BENCHMARK(BM_RepaintSurface)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TIconDraw main;
  main.show();
  window = &main;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
