// GoogleTest entry point for the window on a high-density screen: Qt reads the scale factor
// when the application starts, so it is set here, before QApplication exists (2 unless the
// environment gives another).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls/control.h"
#include "platform/controls/pointer_router.h"
#include "support/temporary_folder.h"

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("QT_SCALE_FACTOR").isEmpty()) qputenv("QT_SCALE_FACTOR", "2");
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
