#include <QApplication>

#include "app/icon_draw.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TIconDraw IconDraw;
  IconDraw.show();
  return application.exec();
}
