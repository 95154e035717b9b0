/*
 * Right-clicks a scroll bar, releases outside the window, then sends Ctrl+N, printing held
 * buttons, popup and preview state to stderr without asserting on them.
 */
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include "platform/controls/pointer_router.h"
#include "support/pointer.h"
#include "support/window_fixture.h"
namespace {
class Probe : public WindowTest {};
TEST_F(Probe, ScrollBarMenu) {
  QWidget* bar = window->Scroller()->horizontalScrollBar();
  // Queued before the press: a menu that runs its own event loop would block that call, and the
  // timer can fire inside the loop to close it.
  QTimer::singleShot(0, [] {
    while (QWidget* p = QApplication::activePopupWidget())
      p->close();
  });
  const QPoint at = bar->mapTo(window.get(), bar->rect().center());
  QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
  fprintf(stderr, "after press: held %d popup %p\n", PointerButtonsHeld(),
          (void*)QApplication::activePopupWidget());
  // The negative y puts the release above the window's top edge.
  QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, QPoint(360, -16));
  fprintf(stderr, "after release: held %d popup %p active %d\n", PointerButtonsHeld(),
          (void*)QApplication::activePopupWidget(), window->isActiveWindow());
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  fprintf(stderr, "after key: preview %d\n", window->ImPre->HasPicture());
}
}  // namespace
