// GoogleTest entry point for the widget tests: one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls/control.h"
#include "platform/controls/pointer_router.h"
#include "support/temporary_folder.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Every window keeps its recovery file in a state folder of this run's own, never in a home.
  const TemporaryFolder stateFolder;
  qputenv("XDG_STATE_HOME", stateFolder.path().c_str());
  // Qt's own file dialog whatever platform theme the desktop has: the tests read and answer it.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
  InstallPointerRouter();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
