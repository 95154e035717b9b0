// The window's handlers, driven by real pointer events on the offscreen platform: a pencil
// press, move and release (also with a full undo history), Undo and New; and the repaint of the
// surface that follows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "app/icon_draw.h"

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
