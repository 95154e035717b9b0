/*
 * Shows the editor's one window and returns the event loop's exit status.
 */
#include <QApplication>

#include "app/icon_draw.h"
#include "icon/formats/safe_file.h"

int main(int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  QApplication application(argc, argv);
  TIconDraw IconDraw;
  IconDraw.show();
  return application.exec();
}
