// GoogleTest entry point for the widget tests: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls/control.h"
#include "platform/controls/pointer_router.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Qt's own file dialog whatever platform theme the desktop has: the tests read and answer it.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
  InstallPointerRouter();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
