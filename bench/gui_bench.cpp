// The window's handlers, driven by real pointer events on the offscreen platform: a pencil
// press, move and release, and New; and the repaint of the surface that follows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "app/icon_draw.h"

namespace {

TIconDraw* window = nullptr;

QPoint OnSurface(int cx, int cy) {
  return window->Image1->mapTo(window, QPoint(CellCentre(cx), CellCentre(cy)));
}

void BM_PencilPressAndRelease(benchmark::State& state) {
  int cell = 0;
  for (auto _ : state) {
    const QPoint p = OnSurface(cell % 32, (cell / 32) % 32);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, p);
    ++cell;
  }
}
BENCHMARK(BM_PencilPressAndRelease)->Unit(benchmark::kMicrosecond);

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
  for (auto _ : state) {
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, button);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, button);
  }
}
BENCHMARK(BM_New)->Unit(benchmark::kMicrosecond);

// What the screen costs after a stroke: the surface repainted whole (256 × 256).
void BM_RepaintSurface(benchmark::State& state) {
  for (auto _ : state) window->Image1->repaint();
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
