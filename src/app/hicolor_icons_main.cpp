// Build step: writes the application icon into an hicolor icon theme tree,
// DIR/<size>x<size>/apps/icondraw.png for each size given.
// Usage: icondraw-hicolor-icons DIR SIZE...
#include <QDir>
#include <QImageWriter>
#include <cstdio>
#include <string>

#include "window/app_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: icondraw-hicolor-icons DIR SIZE...\n", stderr);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    QImageWriter writer(folder + QStringLiteral("/icondraw.png"), "png");
    if (!QDir().mkpath(folder) || !writer.write(AppIconImage(size))) {
      std::fprintf(stderr, "icondraw-hicolor-icons: cannot write %s: %s\n",
                   qPrintable(writer.fileName()), qPrintable(writer.errorString()));
      return 1;
    }
  }
  return 0;
}
