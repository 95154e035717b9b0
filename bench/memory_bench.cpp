// A long editing run through the window on the offscreen platform: 2000 strokes with the
// drawing tools in turn, and among them 200 Undos, 50 News and 50 Opens (the open dialog
// answered with an icon written at the start). Prints the resident memory at the start and at
// the end, and the heap in use after the first 200 strokes and at the end; the heap should not
// grow with the length of the run.
#include <malloc.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <string>

#include "codecs/icon/icon_writer.h"
#include "picture/composition.h"
#include "platform/controls/control.h"
#include "platform/controls/pointer_router.h"
#include "platform/dialogs.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"

namespace {

TIconDraw* window = nullptr;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double HeapKiB() {
  return static_cast<double>(mallinfo2().uordblks) / 1024;
}

QPoint Centre(QWidget* widget) {
  return widget->mapTo(window, widget->rect().center());
}

QPoint OnOverlay(int cx, int cy) {
  return window->ImOvr->mapTo(window, QPoint(CellCentre(cx), CellCentre(cy)));
}

void Click(QPoint p) {
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, p);
}

// Stroke `n`: a press, four moves and a release with one of the tools, from a cell that
// changes with `n`.
void Stroke(int n) {
  TSpeedButton* const tools[] = {window->BuDraw, window->BuLine, window->BuRect,
                                 window->BuBox,  window->BuOval, window->BuOval2};
  Click(Centre(tools[n % 6]));
  const int x = (n * 7) % 28, y = (n * 13) % 28;
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, OnOverlay(x, y));
  for (int step = 1; step <= 4; ++step)
    QTest::mouseMove(window->windowHandle(), OnOverlay(x + step, y + step / 2));
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, OnOverlay(x + 4, y + 2));
}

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
  window = &main;
  QCoreApplication::processEvents();

  QTemporaryDir folder;
  const QString path = folder.filePath("drawing.ico");
  Raster drawing(32, 32, clWhite);
  for (int i = 0; i < 32; ++i)
    drawing.setPixel(i, i, clRed);
  const std::vector<std::uint8_t> bytes =
      EncodeIconFile(ComposeIconImage(drawing, clWhite, IconSize{}));
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  SetFileDialogScript([&](const FileDialog&) { return FileDialogAnswer{path, 1}; });

  const long rssStart = ResidentKiB();
  double heapAfter200 = 0;
  // Every 10th stroke is followed by an Undo, every 40th by a New and an Open.
  for (int n = 1; n <= 2000; ++n) {
    Stroke(n);
    if (n % 10 == 0) Click(Centre(window->BuUndo));
    if (n % 40 == 20) Click(Centre(window->BuNew));
    if (n % 40 == 0) Click(Centre(window->BuOpen));
    QCoreApplication::processEvents();
    if (n == 200) heapAfter200 = HeapKiB();
  }
  const double heapEnd = HeapKiB();
  std::printf("| resident memory at the start of the run | %ld KiB |\n", rssStart);
  std::printf("| resident memory at its end | %ld KiB |\n", ResidentKiB());
  std::printf("| heap in use after 200 strokes | %.0f KiB |\n", heapAfter200);
  std::printf("| heap in use after 2000 strokes, 200 Undos, 50 News, 50 Opens | %.0f KiB |\n",
              heapEnd);
  std::printf("| heap growth over the run | %+.1f KiB |\n", heapEnd - heapAfter200);
  SetFileDialogScript({});
  return 0;
}
