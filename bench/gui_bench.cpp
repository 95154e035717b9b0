// The window's handlers, driven by real pointer events on the offscreen platform: a pencil
// press, move and release (also with a full undo history, and with the recovery file settled
// between clicks), Undo, New and Open (its dialog answered with a saved icon, or a bitmap);
// every overlay tool's press, rubber-band move and release, the fill of a blank grid and of a
// checkerboard; Copy, and Paste of a 256 × 256 PNG and of a 32 × 32 one of 1024 colours; and the
// repaint of the surface and of the overlay that follows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "codecs/icon/icon_writer.h"
#include "picture/composition.h"
#include "platform/controls/pointer_router.h"
#include "platform/dialogs.h"
#include "platform/system_metrics.h"
#include "shaded_png.h"
#include "support/tool_buttons.h"
#include "window/icon_draw.h"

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

// Back to back, as fast as the events come: each press and release waits for the recovery file
// of the one before it to be written, so that the file is never more than one operation behind.
void BM_PencilPressAndRelease(benchmark::State& state) {
  PencilClicks(state);
}
BENCHMARK(BM_PencilPressAndRelease)->Unit(benchmark::kMicrosecond);

// As a person clicks: a pause between two clicks (untimed), in which the recovery file is
// written off the window's thread.
void BM_PencilPressAndReleaseSettled(benchmark::State& state) {
  int cell = 0;
  for (auto _ : state) {
    LeftClick(OnSurface(cell % 32, (cell / 32) % 32));
    ++cell;
    state.PauseTiming();
    window->SettledRecoveryFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PencilPressAndReleaseSettled)->Unit(benchmark::kMicrosecond);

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

QPoint OnOverlay(int cx, int cy) {
  return window->ImOvr->mapTo(window, QPoint(CellCentre(cx), CellCentre(cy)));
}

void Select(TSpeedButton* button) {
  LeftClick(button->mapTo(window, button->rect().center()));
}

TSpeedButton* ButtonOf(Tool tool) {
  return ToolButtonOf(*window, tool);
}

// The end of a rubber band of about 20 × 20 cells, a little different at every step.
QPoint BandEnd(int step) {
  return OnOverlay(20 + step % 8, 20 + (step / 8) % 8);
}

// A press and release on the overlay without a move: an undo state, the commit scan, previews.
void BM_OverlayPressAndRelease(benchmark::State& state, Tool tool) {
  Select(ButtonOf(tool));
  for (auto _ : state)
    LeftClick(OnOverlay(10, 10));
  Select(window->BuDraw);
}
BENCHMARK_CAPTURE(BM_OverlayPressAndRelease, line, Tool::Line)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlayPressAndRelease, rectangle, Tool::Rect)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlayPressAndRelease, filled_rectangle, Tool::Box)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlayPressAndRelease, ellipse, Tool::Oval)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlayPressAndRelease, filled_ellipse, Tool::Oval2)
    ->Unit(benchmark::kMicrosecond);

// One rubber-band step: the white erase and the silver draw, and the overlay's repaint request.
void BM_ShapeMove(benchmark::State& state, Tool tool) {
  Select(ButtonOf(tool));
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, OnOverlay(4, 4));
  int step = 0;
  for (auto _ : state)
    QTest::mouseMove(window->windowHandle(), BandEnd(step++));
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, BandEnd(step));
  Select(window->BuDraw);
}
BENCHMARK_CAPTURE(BM_ShapeMove, line, Tool::Line)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeMove, rectangle, Tool::Rect)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeMove, filled_rectangle, Tool::Box)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeMove, ellipse, Tool::Oval)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeMove, filled_ellipse, Tool::Oval2)->Unit(benchmark::kMicrosecond);

// The release that ends a drag: the commit of a 20 × 20-cell figure, the wipe, the previews.
void BM_ShapeRelease(benchmark::State& state, Tool tool) {
  Select(ButtonOf(tool));
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, OnOverlay(4, 4));
    QTest::mouseMove(window->windowHandle(), BandEnd(step++));
    state.ResumeTiming();
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, BandEnd(step));
  }
  Select(window->BuDraw);
}
BENCHMARK_CAPTURE(BM_ShapeRelease, line, Tool::Line)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeRelease, rectangle, Tool::Rect)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeRelease, filled_rectangle, Tool::Box)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeRelease, ellipse, Tool::Oval)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeRelease, filled_ellipse, Tool::Oval2)->Unit(benchmark::kMicrosecond);

// A fill press and release where every cell has the pressed colour: all 1024 cells are marked,
// flooded and painted.
void BM_FillBlankGrid(benchmark::State& state) {
  Select(window->BuNew);
  Select(window->BuFill);
  for (auto _ : state)
    LeftClick(OnOverlay(10, 10));
  Select(window->BuDraw);
}
BENCHMARK(BM_FillBlankGrid)->Unit(benchmark::kMicrosecond);

// On a checkerboard: 512 cells are marked, and the flood stops at the pressed cell's block.
void BM_FillCheckerboard(benchmark::State& state) {
  Select(window->BuNew);
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = (cy % 2); cx < 32; cx += 2)
      LeftClick(OnSurface(cx, cy));
  Select(window->BuFill);
  for (auto _ : state)
    LeftClick(OnOverlay(0, 0));  // black on black: the board stays as it is
  Select(window->BuDraw);
}
BENCHMARK(BM_FillCheckerboard)->Unit(benchmark::kMicrosecond);

// The overlay repainted whole over the surface (257 × 257, white see-through).
void BM_RepaintOverlay(benchmark::State& state) {
  Select(window->BuRect);
  for (auto _ : state)
    window->ImOvr->repaint();
  Select(window->BuDraw);
}
BENCHMARK(BM_RepaintOverlay)->Unit(benchmark::kMicrosecond);

// Open of a 766-byte icon through the window: read, clear, copy into the cells, previews.
void BM_OpenIcon(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath("drawing.ico");
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(3, 5, clRed);
  const std::vector<std::uint8_t> bytes =
      EncodeIconFile(ComposeIconImage(drawing, clWhite, IconSize{}));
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

// Ctrl+C on a drawing: its PNG and its image put on the clipboard.
void BM_Copy(benchmark::State& state) {
  LeftClick(OnSurface(3, 3));
  for (auto _ : state)
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);

// Ctrl+V of a 256 × 256 PNG that another program offers (the shaded disc, its edge partly
// transparent, smooth or grainy): decoded, fitted to the cells, an undo state stored, the cells
// and previews redrawn.
void BM_PastePng(benchmark::State& state, int grain) {
  const std::vector<std::uint8_t> bytes = ShadedPng(grain);
  auto* data = new QMimeData;
  data->setData("image/png", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
  for (auto _ : state)
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
  state.counters["png_kB"] = double(bytes.size()) / 1e3;
}
BENCHMARK_CAPTURE(BM_PastePng, shaded, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PastePng, grainy, 4)->Unit(benchmark::kMicrosecond);

// Ctrl+V of a 32 × 32 PNG of 1024 colours, one to a pixel: every cell painted, as an Open of the
// 32 × 32 bitmap paints them.
void BM_PasteFullDrawing(benchmark::State& state) {
  QImage picture(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      picture.setPixel(x, y, qRgb(x * 8, y * 8, (x ^ y) * 8));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  auto* data = new QMimeData;
  data->setData("image/png", bytes);
  QGuiApplication::clipboard()->setMimeData(data);
  for (auto _ : state)
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
}
BENCHMARK(BM_PasteFullDrawing)->Unit(benchmark::kMicrosecond);

// Open of a 24-bit bitmap through the window: a 32 × 32 one of 3 kB, and a 640 × 480 one of
// 922 kB whose top 32 rows, stored last, lie 1920 bytes apart.
void BM_OpenBitmap(benchmark::State& state, int width, int height) {
  QTemporaryDir folder;
  const QString path = folder.filePath("picture.bmp");
  const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bytes(54 + stride * height);
  for (std::size_t i = 54; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 31);
  const auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<std::uint32_t>(bytes.size()), 4);
  put(10, 54, 4);  // where the pixels start
  put(14, 40, 4);  // the info header
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);   // planes
  put(28, 24, 2);  // bits per pixel
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  SetFileDialogScript([&](const FileDialog&) { return FileDialogAnswer{path, 2}; });
  const QPoint button = window->BuOpen->mapTo(window, window->BuOpen->rect().center());
  for (auto _ : state)
    LeftClick(button);
  SetFileDialogScript({});
}
BENCHMARK_CAPTURE(BM_OpenBitmap, small, 32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenBitmap, medium, 640, 480)->Unit(benchmark::kMicrosecond);

// What the screen costs after a stroke: the surface repainted whole (256 × 256).
void BM_RepaintSurface(benchmark::State& state) {
  for (auto _ : state)
    window->Image1->repaint();
}
BENCHMARK(BM_RepaintSurface)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window's recovery files go to a state folder of the run's own, never into a home.
  QTemporaryDir stateFolder;
  qputenv("XDG_STATE_HOME", stateFolder.path().toUtf8());
  QApplication application(argc, argv);
  InstallPointerRouter();
  TIconDraw main;
  main.show();
  // The keys of Copy and Paste go to the active window.
  main.activateWindow();
  QApplication::setActiveWindow(&main);
  window = &main;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
