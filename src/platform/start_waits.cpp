#include "platform/start_waits.h"

#include <QAccessible>
#include <QFontDatabase>
#include <thread>

void OverlapStartWaits() {
  // The font database is thread-safe; the accessibility bridge must be made on this thread.
  std::thread fonts([] { QFontDatabase::families(); });
  QAccessible::isActive();
  fonts.join();
}
